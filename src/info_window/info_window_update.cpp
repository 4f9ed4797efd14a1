/*
 * Works out the next state and one command for each message. updateInfoWindow finds the message's
 * type and passes it to a handler, which usually copies the state, changes the copy and returns it
 * with the command to run. The copy is shallow: an edit writes into a PathState that earlier state
 * values share, while a rebuild puts a new PathState into the copy's slot. Handlers that edit,
 * rebuild, remove or switch files then take `dirty` again from the shown file. Work for the whole
 * application goes out through `fire` instead of a command.
 */
#include "info_window/info_window_update.h"

#include "info_window/info_window_commands.h"
#include "info_window/info_window_messages.h"
#include "platform/diagnostics/log.h"
#include "platform/diagnostics/type_name.h"
#include "utilities/date_extensions.h"

#include <fmt/format.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <variant>

namespace {

using platform::log::Severity;
using Date = FileAttributeView::Date;
using Result = std::pair<InfoWindowState, CmdPtr>;
using Global = GlobalCommands<AppDelegate::GlobalState>;

// Takes the bare severity name, as Info, and logs under one function name whichever helper uses
// it.
#define UPDATE_LOG(severity, ...)                                                                  \
    QLOG_AT_FUNCTION(::platform::log::Severity::severity, "update(msg:state:)", __VA_ARGS__)

template <class C, class... Args> CmdPtr command(Args &&...args) {
    return std::make_shared<const C>(std::forward<Args>(args)...);
}

// Doing nothing is a None command, not a null pointer.
Result unchanged(const InfoWindowState &state) {
    return {state, command<None>()};
}

// Finds the first file with an equal path. None lets a handler ignore a message about a file that
// has left the window since the message was made.
std::optional<std::size_t> indexOf(const std::vector<Path> &files, const Path &file) {
    const auto found = std::find(files.begin(), files.end(), file);
    if (found == files.end())
        return std::nullopt;
    return static_cast<std::size_t>(found - files.begin());
}

template <class T> std::string printed(const std::optional<T> &value) {
    if (!value)
        return "none";
    // The choice is made at compile time, so each type compiles only the branch that can turn it
    // into a string.
    if constexpr (std::is_same_v<T, FilePermissions>)
        return value->description();
    else
        return *value;
}

Date now() {
    // The system clock may tick more finely than Date; the explicit cast allows the loss of
    // precision that an implicit conversion refuses.
    return std::chrono::time_point_cast<platform::DateDuration>(std::chrono::system_clock::now());
}

// Drops the file at `index`. The shown file stays the shown one when an earlier file
// goes; when the shown file goes, the one after it is shown, or the new last one.
void removeAt(InfoWindowState &next, std::size_t index) {
    // Needs at least two files: with none left, size() - 1 below would wrap around to a huge
    // index. Both callers handle the single file before they come here. The same slot leaves both
    // lists, which keeps them aligned.
    next.files.erase(next.files.begin() + static_cast<std::ptrdiff_t>(index));
    next.states.erase(next.states.begin() + static_cast<std::ptrdiff_t>(index));
    // With a, b and c and c shown (index 2), removing a gives index 1, still c. Removing c leaves
    // two files, so 2 is past the end and becomes 1, b. With b shown, removing b keeps index 1,
    // which is now c.
    if (index < next.currentIndex)
        --next.currentIndex;
    else if (next.currentIndex >= next.files.size())
        next.currentIndex = next.files.size() - 1;
}

// What the window tells the user of files that are gone: they have left it.
std::string goneText(const std::vector<std::string> &names) {
    // `names` must not be empty, since a single name is read with front(); the callers ask for
    // this text only after a file has gone.
    if (names.size() == 1)
        return fmt::format("\"{}\" is no longer there: it was moved or deleted.", names.front());
    std::vector<std::string> quoted;
    for (const std::string &name : names)
        quoted.push_back(fmt::format("\"{}\"", name));
    return fmt::format("These files are no longer there: they were moved or deleted. {}.",
                       fmt::join(quoted, ", "));
}

// Drops, with a log entry each, the files whose state could not be rebuilt because
// they are gone, and answers the alert naming them (none when none went). When that
// leaves no file the window closes with it: it cannot exist without one.
Result withoutVanished(const InfoWindowState &before, InfoWindowState next) {
    std::vector<std::string> gone;
    bool emptied = false;
    // Going backwards, an erase shifts only the entries already visited. The test compares before
    // it decrements, so the unsigned index ends after 0 without wrapping into the loop.
    for (std::size_t index = next.files.size(); index-- > 0;) {
        if (next.states[index])
            continue;
        UPDATE_LOG(Warning, "file is gone, dropping it from the window. file={}",
                   next.files[index]);
        // Inserting at the front undoes the backward walk: when a and c are gone, c is met first
        // and a is put before it, so the alert names them in window order.
        gone.insert(gone.begin(), next.files[index].name());
        // The last file stays in the lists, null state and all, because a state needs at least one
        // file; `emptied` makes the return below leave this copy unused.
        if (next.files.size() == 1)
            emptied = true;
        else
            removeAt(next, index);
    }
    // `before` still has a state for every file, whereas `next` holds a null one that render would
    // dereference.
    if (emptied)
        return {before, command<CloseWindow>(goneText(gone))};
    // Taken only now, when every remaining state is known to be non-null and the index is settled.
    next.dirty = next.currentState().changed();
    if (gone.empty())
        return {std::move(next), command<None>()};
    return {std::move(next),
            command<DisplayError>(ErrorMessage{ErrorMessage::CustomMessage{goneText(gone)}})};
}

// Rebuilds the state of the file at `index` from disk, keeping the edits made after its
// apply took its values. The mark follows the current file afterwards: when the rebuilt
// file is another one, the current file keeps its edits and the mark says so.
Result rebuildAt(const InfoWindowState &state, std::size_t index) {
    // Copying the state copies pointers, so filling the slot in `next` leaves the old PathState
    // alive in `state`, where the edits to carry over are read from.
    InfoWindowState next = state;
    next.states[index] = PathState::withPath(next.files[index]);
    if (next.states[index])
        next.states[index]->keepEditsMadeAfterApply(*state.states[index]);
    return withoutVanished(state, std::move(next));
}

// Unlike rebuildAt, this carries nothing over from the old states, so edits not yet applied are
// dropped in every file, not just the shown one. That is what lets it serve as the revert.
Result reload(const InfoWindowState &state) {
    UPDATE_LOG(Info, "reloading state...");
    InfoWindowState next = state;
    for (std::size_t index = 0; index < next.files.size(); ++index)
        next.states[index] = PathState::withPath(next.files[index]);
    return withoutVanished(state, std::move(next));
}

// `replaced` pairs the new path with the old file's PathState for a moment. rebuildAt reads the
// new path from disk and takes later edits from that old state, so typing done during a rename is
// kept. If the new path cannot be read either, the alert names the replacement.
Result replaceItem(const ReplaceItemMsg &msg, const InfoWindowState &state) {
    const auto index = indexOf(state.files, msg.original);
    if (!index)
        return unchanged(state);
    InfoWindowState replaced = state;
    replaced.files[*index] = msg.replacement;
    return rebuildAt(replaced, *index);
}

// Only the named file is read again; the others keep their PathState objects and with them their
// edits.
Result fileUpdated(const FileUpdatedMsg &msg, const InfoWindowState &state) {
    const auto index = indexOf(state.files, msg.file);
    if (!index)
        return unchanged(state);
    return rebuildAt(state, *index);
}

Result moveRequested(const MoveFileRequestMsg &msg, const InfoWindowState &state) {
    // The reference binds to the message or to the state, both of which outlive this call; the
    // command stores its own copy.
    const Path &source = msg.source ? *msg.source : state.currentFile();
    UPDATE_LOG(Verbose, "file move requested. getting destination. file={} destination={}", source,
               msg.destination ? msg.destination->description() : "none");
    if (!msg.destination)
        return {state, command<PickLocationForMove>(source)};
    return {state, command<MoveFile>(source, *msg.destination)};
}

// A failed copy or move gets its own kind of alert with the error's description. A failed recycle,
// or an error that names no command, shows the message's text if it has one. Any other failed
// command shows no alert, even when a text came with it.
CmdPtr displayErrorFor(const ErrorMsg &msg) {
    const auto custom = [&msg]() -> CmdPtr {
        if (!msg.message)
            return command<None>();
        return command<DisplayError>(ErrorMessage{ErrorMessage::CustomMessage{*msg.message}});
    };
    if (!msg.cmd)
        return custom();
    // Stays empty when no error object came, which the copy and move alerts allow for.
    std::string reason = msg.error ? msg.error->localizedDescription() : std::string();
    if (as<CopyFile>(msg.cmd))
        return command<DisplayError>(ErrorMessage{ErrorMessage::CopyFailed{std::move(reason)}});
    if (as<MoveFile>(msg.cmd))
        return command<DisplayError>(ErrorMessage{ErrorMessage::MoveFailed{std::move(reason)}});
    if (as<RecycleItem>(msg.cmd))
        return custom();
    return command<None>();
}

// The state goes back as it came, so a failure costs the user none of the edits.
Result error(const ErrorMsg &msg, const InfoWindowState &state) {
    UPDATE_LOG(Verbose, "sending display error command. file={} original-command={}",
               state.currentFile(),
               msg.cmd ? platform::unqualifiedTypeName(*msg.cmd) : std::string("none"));
    return {state, displayErrorFor(msg)};
}

// Edits take effect in the current file's trackers, which every state value shares.
Result edited(const InfoWindowState &state) {
    InfoWindowState next = state;
    // Asking changed() again, instead of setting the mark to true, lets an edit clear the mark as
    // well as set it.
    next.dirty = next.currentState().changed();
    return {std::move(next), command<None>()};
}

ChangeTracker<std::string> &fieldTracker(PathState &file, InfoWindowEditableField field,
                                         bool showCustomComment) {
    // One comment field serves two comments, so the flag decides which tracker the text lands in.
    // The other fields ignore the flag.
    const bool attached = field == InfoWindowEditableField::Comments && showCustomComment;
    return file.tracker<std::string>(attached ? EditableValue::AttachedComment
                                              : editableValue(field));
}

ChangeTracker<Date> &dateTracker(PathState &file, TimestampType type) {
    return file.tracker<Date>(editableValue(type));
}

Result fieldUpdated(const FieldUpdatedMsg &msg, const InfoWindowState &state) {
    UPDATE_LOG(Verbose, "updating field. file={} field={} new-value={}", state.currentFile(),
               caseName(msg.field), msg.value);
    // Writes into the shared tracker first; edited() then compares what is stored there.
    fieldTracker(state.currentState(), msg.field, state.showCustomComment).value = msg.value;
    return edited(state);
}

Result timestampUpdated(const UpdateTimestampMsg &msg, const InfoWindowState &state) {
    UPDATE_LOG(Verbose, "updating timestamp for file. file={} field={} value={}",
               state.currentFile(), caseName(msg.type), dates::string(msg.value));
    dateTracker(state.currentState(), msg.type).value = msg.value;
    return edited(state);
}

Result ownerUpdated(const OwnerUpdatedMsg &msg, const InfoWindowState &state) {
    // This refers to the tracker itself, not a copy, so the log must come before the assignment or
    // it would print the new owner as the current one. The group and permissions handlers keep the
    // same order.
    auto &owner = state.currentState().owner();
    UPDATE_LOG(Verbose, "updating owner for file. file={} current={} update={}",
               state.currentFile(), printed(owner.value), msg.owner);
    owner.value = msg.owner;
    return edited(state);
}

Result groupUpdated(const GroupUpdatedMsg &msg, const InfoWindowState &state) {
    auto &group = state.currentState().group();
    UPDATE_LOG(Verbose, "updating group for file. file={} current={} update={}",
               state.currentFile(), printed(group.value), msg.group);
    group.value = msg.group;
    return edited(state);
}

Result permissionsUpdated(const PermissionsUpdatedMsg &msg, const InfoWindowState &state) {
    auto &access = state.currentState().access();
    UPDATE_LOG(Verbose, "updating permissions for file. file={} current={} update={}",
               state.currentFile(), printed(access.value), msg.permissions.description());
    access.value = msg.permissions;
    return edited(state);
}

Result removeItem(const RemoveItemMsg &msg, const InfoWindowState &state) {
    // A state cannot be left without files, so the last one goes by closing the window, with the
    // state returned untouched.
    if (state.files.size() == 1) {
        UPDATE_LOG(Info, "Removing only item. short-cutting by just closing the window.");
        return {state, command<CloseWindow>()};
    }
    const auto index = indexOf(state.files, msg.item);
    if (!index) {
        UPDATE_LOG(Warning,
                   "message asked for removal of file that isn't there anymore. item={} "
                   "current-state={}",
                   msg.item, description(state));
        return unchanged(state);
    }
    UPDATE_LOG(Debug, "removing file at offset {}", *index);
    InfoWindowState next = state;
    removeAt(next, *index);
    // The removal may have brought another file into view, so the mark is taken from whichever is
    // shown now.
    next.dirty = next.currentState().changed();
    return {std::move(next), command<None>()};
}

// Apply All writes every file with edits, each with the values current now; Revert All
// reads every file again, as the revert button does.
Result buttonClicked(const ButtonClickedMsg &msg, const InfoWindowState &state) {
    using Button = InfoWindowButtonType;
    if (const auto *apply = std::get_if<Button::ApplyChanges>(&msg.type.value)) {
        // The change set is made at the click. The mark stays as it is until the written file is
        // read again, and rebuildAt then keeps what was typed in the meantime.
        if (!apply->all)
            return {state, command<ApplyChanges>(state.currentFile(),
                                                 state.currentState().generateChangeSet())};
        std::vector<ApplyAllChanges::Change> changes;
        std::vector<Path> edited;
        for (std::size_t index = 0; index < state.files.size(); ++index) {
            // With edits in a and c but not in b, the command carries two changes, a then c, and b
            // is not written.
            if (!state.states[index]->changed())
                continue;
            changes.push_back({state.files[index], state.states[index]->generateChangeSet()});
            edited.push_back(state.files[index]);
        }
        UPDATE_LOG(Verbose, "applying changes to every edited file. files={}", description(edited));
        // With nothing edited there is nothing to write, so no command is sent.
        if (changes.empty())
            return unchanged(state);
        return {state, command<ApplyAllChanges>(std::move(changes))};
    }
    if (std::holds_alternative<Button::RevertChanges>(msg.type.value))
        return reload(state);
    UPDATE_LOG(Verbose, "sending close window command.");
    return {state, command<CloseWindow>()};
}

Result flagToggled(const ToggleFileFlagMsg &msg, const InfoWindowState &state) {
    auto &flag = state.currentState().tracker<bool>(editableValue(msg.flag));
    // A flag without a value counts as off, so its first toggle turns it on: none gives true, and
    // the next toggle gives false.
    flag.value = !flag.value.value_or(false);
    return edited(state);
}

// A date without a value (a file never backed up) opens its sheet at the present.
Date sheetStart(const InfoWindowState &state, TimestampType type) {
    // Reads the value that timestampUpdated writes, so a date edited but not yet applied opens its
    // sheet at the edit.
    return dateTracker(state.currentState(), type).value.value_or(now());
}

// The message names the file by path because removals shift indexes. Edits of the file being left
// stay in its own PathState and are there when it is shown again.
Result frontFileChanged(const FrontFileChangeMsg &msg, const InfoWindowState &state) {
    const auto index = indexOf(state.files, msg.file);
    if (!index)
        return unchanged(state);
    InfoWindowState next = state;
    next.currentIndex = *index;
    // Apply shows for the shown file's own edits.
    next.dirty = next.currentState().changed();
    return {std::move(next), command<None>()};
}

Result fired(const InfoWindowState &state, const InfoWindowFire &fire, Global global) {
    // Runs during the update itself, not later through the command runner; the loop gets back only
    // the same state and a None command.
    fire(std::move(global));
    return unchanged(state);
}

} // namespace

// The first test that matches answers the message. Handlers rely on the state's own rule that
// there is at least one file and a valid index, which the next line already needs.
std::pair<InfoWindowState, CmdPtr> updateInfoWindow(const MsgPtr &msg, const InfoWindowState &state,
                                                    const InfoWindowFire &fire) {
    // The application-wide commands take a list of files, so the shown file is wrapped in a list
    // of one.
    const std::vector<Path> current{state.currentFile()};
    if (as<ReloadStateMsg>(msg))
        return reload(state);
    if (const auto *replace = as<ReplaceItemMsg>(msg))
        return replaceItem(*replace, state);
    if (as<ShowFinderInfoMsg>(msg)) {
        UPDATE_LOG(Verbose, "sending finder info command. file={}", state.currentFile());
        return fired(state, fire, Global::finderInfo(current));
    }
    if (as<OpenFileMsg>(msg)) {
        UPDATE_LOG(Verbose, "sending open file command. file={}", state.currentFile());
        return fired(state, fire, Global::open(current, std::nullopt));
    }
    if (as<RevealInFinderMsg>(msg)) {
        UPDATE_LOG(Verbose, "sending reveal in finder command. file={}", state.currentFile());
        return fired(state, fire, Global::reveal(current));
    }
    if (as<CopyFileRequestMsg>(msg)) {
        UPDATE_LOG(Verbose, "file copy requested. getting destination. file={}",
                   state.currentFile());
        return fired(state, fire, Global::copy(current));
    }
    if (const auto *move = as<MoveFileRequestMsg>(msg))
        return moveRequested(*move, state);
    if (const auto *updated = as<FileUpdatedMsg>(msg))
        return fileUpdated(*updated, state);
    if (const auto *failure = as<ErrorMsg>(msg))
        return error(*failure, state);
    if (const auto *field = as<FieldUpdatedMsg>(msg))
        return fieldUpdated(*field, state);
    if (const auto *timestamp = as<UpdateTimestampMsg>(msg))
        return timestampUpdated(*timestamp, state);
    if (const auto *owner = as<OwnerUpdatedMsg>(msg))
        return ownerUpdated(*owner, state);
    if (const auto *group = as<GroupUpdatedMsg>(msg))
        return groupUpdated(*group, state);
    if (const auto *permissions = as<PermissionsUpdatedMsg>(msg))
        return permissionsUpdated(*permissions, state);
    // The file stays in the window for now; it leaves through a RemoveItemMsg, or when a rebuild
    // finds it gone.
    if (as<RecycleCurrentItemMsg>(msg))
        return {state, command<RecycleItem>(state.currentFile())};
    if (const auto *remove = as<RemoveItemMsg>(msg))
        return removeItem(*remove, state);
    if (const auto *button = as<ButtonClickedMsg>(msg))
        return buttonClicked(*button, state);
    if (const auto *toggle = as<ToggleFileFlagMsg>(msg))
        return flagToggled(*toggle, state);
    // Changes only which comment is shown, so the mark stays. fieldTracker reads this flag for the
    // next comment text, which is why a text still being typed has to arrive before this message.
    if (const auto *comment = as<ChangeCommentTypeMsg>(msg)) {
        InfoWindowState next = state;
        next.showCustomComment = comment->custom;
        return {std::move(next), command<None>()};
    }
    if (const auto *picker = as<ExplicitTimestampUpdateMsg>(msg))
        return {state, command<ShowDatePickerSheet>(picker->type, sheetStart(state, picker->type))};
    if (const auto *adjuster = as<AdjustTimestampMsg>(msg))
        return {state,
                command<ShowDateAdjusterSheet>(adjuster->type, sheetStart(state, adjuster->type))};
    if (const auto *front = as<FrontFileChangeMsg>(msg))
        return frontFileChanged(*front, state);
    // Passes every file of the window, not just the shown one.
    if (as<ListWindowMsg>(msg))
        return fired(state, fire, Global::list(state.files));
    // A message that no test matched changes nothing and starts no work.
    return unchanged(state);
}
