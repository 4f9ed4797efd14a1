/*
 * Checks the information window's update as a plain function: a message and a state go in, the
 * next state and a command come out, and global commands go to a callback. The fixture keeps real
 * files in a temporary folder and records what is fired, so no window or loop is needed. Edits
 * live in trackers inside each file's state, while dirty speaks for the shown file alone. An apply
 * has three steps, which the tests play by hand: get the command, run its changeset on the item,
 * then send the message that the file was updated.
 */
#include "info_window/info_window_update.h"

#include "info_window/info_window_commands.h"
#include "info_window/info_window_messages.h"
#include "platform/diagnostics/type_name.h"

#include "support/date_printing.h"
#include "support/log_capture.h"
#include "support/path_at.h"
#include "support/temp_dir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Date = FileAttributeView::Date;
using Global = GlobalCommands<AppDelegate::GlobalState>;
using Button = InfoWindowButtonType;
using platform::log::Severity;
using testing::Contains;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using namespace std::chrono_literals;

// Failures name the case and the path rather than print their bytes.
void PrintTo(const Global &command, std::ostream *out) {
    *out << global_command::caseName(command.value());
}
void PrintTo(const Path &path, std::ostream *out) {
    *out << path.description();
}

namespace {

// Builds a message of type M as a pointer to const, so one message can be sent to several updates
// without being changed by them.
template <class M, class... Args> MsgPtr message(Args &&...args) {
    return std::make_shared<const M>(std::forward<Args>(args)...);
}

// Names the command by its dynamic type, so tables can compare plain strings. A null pointer gives
// "null", which makes a comparison fail with a readable text where a dereference would crash.
std::string typeOf(const CmdPtr &command) {
    return command ? platform::unqualifiedTypeName(*command) : "null";
}

// Cut to the same resolution as the dates in a file's state, so that the two can be compared
// directly.
Date now() {
    return std::chrono::time_point_cast<platform::DateDuration>(std::chrono::system_clock::now());
}

// A window on real files in a temporary folder, with a fake container that keeps the
// global commands fired at it.
class InfoWindowUpdate : public testing::Test {
protected:
    // The paths are made from dir, which works because dir is declared before them and so is
    // constructed first.
    InfoWindowUpdate() : a(pathAt(dir.file("a.txt", "a"))), b(pathAt(dir.file("b.txt", "b"))) {}

    // Reads each file's state from disk and starts with no dirty mark and the Finder comment
    // shown. The files have to exist at this point; a test that needs a vanished file removes it
    // afterwards.
    InfoWindowState windowOn(const std::vector<Path> &files, std::size_t current = 0) {
        std::vector<std::shared_ptr<PathState>> states;
        for (const Path &file : files)
            states.push_back(PathState::withPath(file));
        return InfoWindowState(files, states, current, false, false);
    }

    // The state is passed as const, so a test can compare the one it sent with the one returned.
    // Fired commands add up over several calls, and a test that checks them per call clears the
    // list first.
    std::pair<InfoWindowState, CmdPtr> update(const MsgPtr &msg, const InfoWindowState &state) {
        return updateInfoWindow(msg, state, [this](Global command) { fired.push_back(command); });
    }

    TempDir dir;
    Path a;
    Path b;
    std::vector<Global> fired;
};

using Result = std::pair<InfoWindowState, CmdPtr>;

// One message with all that it should cause. The message is built by a function because its paths
// are known only when the row runs, and because a row may first have to change the disk.
struct Row {
    const char *name;
    std::function<MsgPtr(const Path &current, const Path &other)> msg;
    std::string command;
    /// The global command fired, none when nothing is fired.
    std::function<std::optional<Global>(const Path &current, const Path &other)> fires;
    /// The verbose entry, empty when the row logs nothing of its own.
    std::string log;
    // Looks at the new state and command. A row without it gets the default check at the end of
    // the loop, that no file's state was replaced.
    std::function<void(const InfoWindowState &before, const Result &result)> check;
};

} // namespace

// Every row of the update on a two-file window showing its first file: the command, the
// global command fired, the log entry and the state.
TEST_F(InfoWindowUpdate, EachMessageGivesItsStateCommandAndFiredCommand) {
    // Shared by several rows and created by one of them, so the loop deletes it before each row.
    const fs::path destination = dir / "elsewhere.txt";
    const auto none = [](const Path &, const Path &) -> std::optional<Global> { return {}; };
    // Turns a test of one tracker into a row's check. It also asks for the dirty mark, since an
    // edit that leaves the value different from the disk has to show as one.
    const auto edits = [](auto tracker) {
        return [tracker](const InfoWindowState &, const Result &result) {
            EXPECT_TRUE(result.first.dirty);
            EXPECT_TRUE(tracker(result.first.currentState()));
        };
    };
    const Date moment = Date(std::chrono::seconds(1'000'000'000));
    const std::vector<Row> rows = {
        {"Idle", [](auto &, auto &) { return message<Idle>(); }, "None", none, "", {}},
        {"ReloadStateMsg", [](auto &, auto &) { return message<ReloadStateMsg>(); }, "None", none,
         "",
         [](const InfoWindowState &before, const Result &result) {
             // These compare pointers: a reload makes new state objects for both files, even
             // though nothing on disk has changed.
             EXPECT_NE(result.first.states[0], before.states[0]);
             EXPECT_NE(result.first.states[1], before.states[1]);
             EXPECT_EQ(result.first.currentState().name().value, "a.txt");
             EXPECT_FALSE(result.first.dirty);
         }},
        {"ReplaceItemMsg",
         [&](const Path &current, auto &) {
             // The rename has to be done before the message is sent, as it is in the program after
             // a rename or move: the update reads the state of the new path from disk.
             fs::rename(current.fsPath(), destination);
             return message<ReplaceItemMsg>(current, pathAt(destination));
         },
         "None", none, "",
         [&](const InfoWindowState &, const Result &result) {
             EXPECT_EQ(result.first.files[0], pathAt(destination));
             EXPECT_EQ(result.first.currentState().name().value, "elsewhere.txt");
             EXPECT_FALSE(result.first.dirty);
         }},
        {"ShowFinderInfoMsg",
         [](auto &, auto &) { return message<ShowFinderInfoMsg>(); },
         "None",
         [](const Path &current, auto &) { return Global::finderInfo(std::vector{current}); },
         "sending finder info command. file=",
         {}},
        {"OpenFileMsg",
         [](auto &, auto &) { return message<OpenFileMsg>(true); },
         "None",
         [](const Path &current, auto &) {
             // The row sends true with the message, yet expects the open command to carry the
             // current file and no application.
             return Global::open(std::vector{current}, std::nullopt);
         },
         "sending open file command. file=",
         {}},
        {"RevealInFinderMsg",
         [](auto &, auto &) { return message<RevealInFinderMsg>(); },
         "None",
         [](const Path &current, auto &) { return Global::reveal(std::vector{current}); },
         "sending reveal in finder command. file=",
         {}},
        {"CopyFileRequestMsg",
         [&](auto &, auto &) { return message<CopyFileRequestMsg>(pathAt(destination)); },
         "None",
         [](const Path &current, auto &) { return Global::copy(std::vector{current}); },
         "file copy requested. getting destination. file=",
         {}},
        {"MoveFileRequestMsg without destination",
         [](auto &, auto &) { return message<MoveFileRequestMsg>(std::nullopt); },
         "PickLocationForMove", none, "file move requested. getting destination. file=",
         [&](const InfoWindowState &before, const Result &result) {
             // Without a destination nothing is moved yet. The picking command carries the source,
             // so that the answer can name the file it was asked for.
             EXPECT_EQ(as<PickLocationForMove>(result.second)->source, before.files[0]);
         }},
        {"MoveFileRequestMsg with destination",
         [&](auto &, auto &) { return message<MoveFileRequestMsg>(pathAt(destination)); },
         "MoveFile", none, "destination=" + pathAt(destination).description(),
         [&](const InfoWindowState &before, const Result &result) {
             const auto *move = as<MoveFile>(result.second);
             EXPECT_EQ(move->source, before.files[0]);
             EXPECT_EQ(move->destination, pathAt(destination));
         }},
        {"FileUpdatedMsg",
         [](const Path &current, auto &) { return message<FileUpdatedMsg>(current); }, "None", none,
         "",
         [](const InfoWindowState &before, const Result &result) {
             // Only the written file gets a new state object. The other keeps its own, which is
             // where edits not yet applied are kept.
             EXPECT_NE(result.first.states[0], before.states[0]);
             EXPECT_EQ(result.first.states[1], before.states[1]);
             EXPECT_FALSE(result.first.dirty);
         }},
        {"ErrorMsg",
         [](auto &, auto &) {
             // No error and no failed command, just a text, is how a pane reports a problem of its
             // own, and it is enough for an alert.
             return message<ErrorMsg>(std::nullopt, nullptr, std::string("no access"));
         },
         "DisplayError",
         none,
         "sending display error command. file=",
         {}},
        {"FieldUpdatedMsg",
         [](auto &, auto &) {
             return message<FieldUpdatedMsg>(InfoWindowEditableField::FileName, "new.txt", true);
         },
         "None", none, "updating field. file=",
         edits([](PathState &file) { return file.name().value == "new.txt"; })},
        {"UpdateTimestampMsg",
         [&](auto &, auto &) {
             return message<UpdateTimestampMsg>(TimestampType::Modified, moment);
         },
         "None", none, "updating timestamp for file. file=",
         edits([&](PathState &file) { return file.modified().value == moment; })},
        {"OwnerUpdatedMsg", [](auto &, auto &) { return message<OwnerUpdatedMsg>("x"); }, "None",
         none, "updating owner for file. file=",
         edits([](PathState &file) { return file.owner().value == "x"; })},
        {"GroupUpdatedMsg", [](auto &, auto &) { return message<GroupUpdatedMsg>("x"); }, "None",
         none, "updating group for file. file=",
         edits([](PathState &file) { return file.group().value == "x"; })},
        {"PermissionsUpdatedMsg",
         [](auto &, auto &) { return message<PermissionsUpdatedMsg>(FilePermissions(0602)); },
         "None", none, "updating permissions for file. file=",
         edits([](PathState &file) { return file.access().value == FilePermissions(0602); })},
        {"RecycleCurrentItemMsg", [](auto &, auto &) { return message<RecycleCurrentItemMsg>(); },
         "RecycleItem", none, "",
         [](const InfoWindowState &before, const Result &result) {
             EXPECT_EQ(as<RecycleItem>(result.second)->item, before.files[0]);
         }},
        {"RemoveItemMsg", [](auto &, const Path &other) { return message<RemoveItemMsg>(other); },
         "None", none, "",
         [](const InfoWindowState &before, const Result &result) {
             // The file removed is the one not shown, so the index stays 0 and one file is left.
             EXPECT_THAT(result.first.files, ElementsAre(before.files[0]));
             EXPECT_EQ(result.first.currentIndex, 0u);
         }},
        {"ButtonClickedMsg ApplyChanges",
         [](auto &, auto &) {
             // False asks for the shown file alone; true, in a later test, asks for all files of
             // the window.
             return message<ButtonClickedMsg>(Button{Button::ApplyChanges{false}});
         },
         "ApplyChanges", none, "",
         [](const InfoWindowState &before, const Result &result) {
             EXPECT_EQ(as<ApplyChanges>(result.second)->item, before.files[0]);
         }},
        {"ButtonClickedMsg Close",
         [](auto &, auto &) { return message<ButtonClickedMsg>(Button{Button::Close{}}); },
         "CloseWindow",
         none,
         "sending close window command.",
         {}},
        {"ToggleFileFlagMsg",
         [](auto &, auto &) { return message<ToggleFileFlagMsg>(FileFlag::NameLocked); }, "None",
         none, "", edits([](PathState &file) { return file.isNameLocked().changed(); })},
        {"ChangeCommentTypeMsg", [](auto &, auto &) { return message<ChangeCommentTypeMsg>(true); },
         "None", none, "",
         [](const InfoWindowState &, const Result &result) {
             EXPECT_TRUE(result.first.showCustomComment);
         }},
        {"ExplicitTimestampUpdateMsg",
         [](auto &, auto &) {
             return message<ExplicitTimestampUpdateMsg>(TimestampType::Modified);
         },
         "ShowDatePickerSheet", none, "",
         [](const InfoWindowState &before, const Result &result) {
             const auto *sheet = as<ShowDatePickerSheet>(result.second);
             EXPECT_EQ(sheet->timestampType, TimestampType::Modified);
             // The sheet opens on the value the window holds for that date, so the user starts
             // from it.
             EXPECT_EQ(sheet->initialValue, before.currentState().modified().value);
         }},
        {"AdjustTimestampMsg",
         [](auto &, auto &) { return message<AdjustTimestampMsg>(TimestampType::Accessed); },
         "ShowDateAdjusterSheet", none, "",
         [](const InfoWindowState &before, const Result &result) {
             const auto *sheet = as<ShowDateAdjusterSheet>(result.second);
             EXPECT_EQ(sheet->timestampType, TimestampType::Accessed);
             EXPECT_EQ(sheet->initialValue, before.currentState().accessed().value);
         }},
        {"FrontFileChangeMsg",
         [](auto &, const Path &other) { return message<FrontFileChangeMsg>(other); }, "None", none,
         "",
         [](const InfoWindowState &, const Result &result) {
             EXPECT_EQ(result.first.currentIndex, 1u);
             EXPECT_FALSE(result.first.dirty);
         }},
        {"ListWindowMsg",
         [](auto &, auto &) { return message<ListWindowMsg>(std::vector<Path>{}, false); },
         "None",
         [](const Path &current, const Path &other) {
             // The message brings an empty list, and the command still names both files: they come
             // from the window's state and not from the message.
             return Global::list(std::vector{current, other});
         },
         "",
         {}},
    };

    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets files of its own, because a row may rename them. The names stay the same,
        // so checks can still expect "a.txt".
        TempDir rowDir;
        const Path current = pathAt(rowDir.file("a.txt", "a"));
        const Path other = pathAt(rowDir.file("b.txt", "b"));
        // A row that finds nothing to delete must not fail for it, so the call that reports errors
        // instead of throwing is used and the answer is dropped.
        std::error_code ignored;
        fs::remove(destination, ignored);
        const InfoWindowState before = windowOn({current, other});
        fired.clear();
        // Starts after the window's state has been read, so the entries it holds come from the
        // update and not from the setup.
        LogCapture log;

        const Result result = update(row.msg(current, other), before);

        EXPECT_EQ(typeOf(result.second), row.command);
        // A row that expects no global command has to prove it, hence the check for an empty list
        // in the other branch.
        if (const auto expected = row.fires(current, other)) {
            EXPECT_THAT(fired, ElementsAre(*expected));
        } else {
            EXPECT_THAT(fired, IsEmpty());
        }
        if (!row.log.empty()) {
            EXPECT_TRUE(log.contains(row.log)) << row.log;
        }
        // The vectors hold shared pointers, so this equality means the very same state objects and
        // not just equal contents.
        if (row.check)
            row.check(before, result);
        else
            EXPECT_EQ(result.first.states, before.states);
    }
}

TEST_F(InfoWindowUpdate, ErrorAlertsFollowTheFailedCommandNotTheError) {
    const Path elsewhere = pathAt(dir / "elsewhere");
    const platform::Error failure("NSPOSIXErrorDomain", 13, {});
    // What the message reports: the command that failed, if any, and a text. The last field says
    // which alert should follow.
    struct Case {
        const char *name;
        CmdPtr failed;
        std::optional<std::string> text;
        /// The alert's variant index, none for no alert.
        std::optional<std::size_t> alert;
    };
    const std::vector<Case> cases = {
        {"pane report", nullptr, "no access", 0},
        {"no command and no text", nullptr, std::nullopt, std::nullopt},
        {"copy", std::make_shared<CopyFile>(a, elsewhere), "ignored", 1},
        {"move", std::make_shared<MoveFile>(a, elsewhere), std::nullopt, 2},
        {"recycle with text", std::make_shared<RecycleItem>(a), "Unable to recycle", 0},
        {"recycle without text", std::make_shared<RecycleItem>(a), std::nullopt, std::nullopt},
        {"other command", std::make_shared<CloseWindow>(), "ignored", std::nullopt},
    };
    const InfoWindowState state = windowOn({a});
    for (const Case &c : cases) {
        // Each case runs with and without an error and expects the same alert both times, which
        // shows that the error does not decide whether one appears.
        for (const bool withError : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (withError ? " with error" : ""));
            const auto [next, cmd] =
                update(message<ErrorMsg>(withError ? std::optional(failure) : std::nullopt,
                                         c.failed, c.text),
                       state);
            // A failure with no alert still has to give the command that does nothing, and not a
            // null one.
            if (!c.alert) {
                EXPECT_EQ(typeOf(cmd), "None");
                continue;
            }
            const auto *display = as<DisplayError>(cmd);
            ASSERT_NE(display, nullptr) << typeOf(cmd);
            // Index 0 is the alert with a text of its own, 1 the failed copy and 2 the failed
            // move. For the last two the text "ignored", or none, makes no difference.
            EXPECT_EQ(display->message.value.index(), *c.alert);
            if (const auto *custom =
                    std::get_if<ErrorMessage::CustomMessage>(&display->message.value)) {
                EXPECT_EQ(custom->text, *c.text);
            }
            // Copy and move alerts take their reason from the error, and the reason is empty when
            // there is none.
            const std::string reason = withError ? failure.localizedDescription() : "";
            if (const auto *copy = std::get_if<ErrorMessage::CopyFailed>(&display->message.value)) {
                EXPECT_EQ(copy->reason, reason);
            }
            if (const auto *move = std::get_if<ErrorMessage::MoveFailed>(&display->message.value)) {
                EXPECT_EQ(move->reason, reason);
            }
        }
    }
}

TEST_F(InfoWindowUpdate, ErrorLogNamesTheFailedCommand) {
    LogCapture log;
    // The result is not needed here: the log entry is what the test is after, and both updates
    // write to the same capture.
    update(message<ErrorMsg>(std::nullopt, std::make_shared<MoveFile>(a, b), std::nullopt),
           windowOn({a}));
    update(message<ErrorMsg>(std::nullopt, nullptr, std::string("x")), windowOn({a}));
    EXPECT_THAT(
        log.texts(Severity::Verbose),
        ElementsAre(
            "sending display error command. file=" + a.description() + " original-command=MoveFile",
            "sending display error command. file=" + a.description() + " original-command=none"));
}

TEST_F(InfoWindowUpdate, RemovingTheOnlyFileClosesTheWindowWhateverTheItem) {
    LogCapture log;
    const InfoWindowState state = windowOn({a});
    // The message names b, which is not in the window. The window closes all the same, because a
    // single remaining file is handled before the item is looked at.
    const auto [next, cmd] = update(message<RemoveItemMsg>(b), state);
    EXPECT_EQ(typeOf(cmd), "CloseWindow");
    // The state still holds its file while the close command is under way, so code that reads the
    // current file does not meet an empty list.
    EXPECT_THAT(next.files, ElementsAre(a));
    EXPECT_THAT(log.texts(Severity::Info),
                ElementsAre("Removing only item. short-cutting by just closing the window."));
}

// Whatever is removed, the file shown before stays shown when it is still there.
TEST_F(InfoWindowUpdate, RemovalKeepsShowingTheSameFileOrTheNearestOne) {
    const Path c = pathAt(dir.file("c.txt", "c"));
    // The index is where the window stands before the removal; the expected values tell where it
    // stands afterwards.
    struct Case {
        const char *name;
        std::size_t current;
        Path removed;
        std::size_t expectedIndex;
        Path expectedShown;
    };
    // With c shown at 2, removing c falls back to b at 1, and removing a moves c down to 1. With b
    // shown at 1, removing b leaves the index at 1, where c now is. With a shown at 0, removing b
    // changes nothing for the index.
    const std::vector<Case> cases = {
        {"last while showing it", 2, c, 1, b},
        {"one before the shown file", 2, a, 1, c},
        {"the shown middle file", 1, b, 1, c},
        {"one after the shown file", 0, b, 0, a},
    };
    for (const Case &cs : cases) {
        SCOPED_TRACE(cs.name);
        LogCapture log;
        InfoWindowState state = windowOn({a, b, c}, cs.current);
        // The mark follows the file shown afterwards, which has edits.
        const std::vector<Path> files = state.files;
        // Finds the state by the place of its path in the list, since files and states run in
        // parallel.
        PathState &staysShown =
            *state.states[std::find(files.begin(), files.end(), cs.expectedShown) - files.begin()];
        // Edits the tracker directly, so the state sent still says it is not dirty. The mark after
        // the removal must then have been worked out from the file now shown.
        staysShown.isStationary().value = true;
        const auto [next, cmd] = update(message<RemoveItemMsg>(cs.removed), state);
        EXPECT_EQ(typeOf(cmd), "None");
        EXPECT_EQ(next.files.size(), 2u);
        // Files and states have to shrink together, or an index would pair a path with the state
        // of another file.
        EXPECT_EQ(next.states.size(), 2u);
        EXPECT_EQ(next.currentIndex, cs.expectedIndex);
        EXPECT_EQ(next.currentFile(), cs.expectedShown);
        EXPECT_EQ(next.currentState().name().value, cs.expectedShown.name());
        EXPECT_TRUE(next.dirty);
        EXPECT_TRUE(log.contains("removing file at offset "));
    }
}

TEST_F(InfoWindowUpdate, RemovingAFileNotInTheWindowChangesNothingAndWarns) {
    LogCapture log;
    const InfoWindowState state = windowOn({a, b}, 1);
    const auto [next, cmd] = update(message<RemoveItemMsg>(pathAt(dir / "gone")), state);
    EXPECT_EQ(typeOf(cmd), "None");
    EXPECT_THAT(next.files, ElementsAre(a, b));
    EXPECT_EQ(next.currentIndex, 1u);
    // The entry is compared in full and so fixes how a state is written to the log: the files, the
    // index, the dirty mark and the kind of comment.
    EXPECT_THAT(log.texts(Severity::Warning),
                ElementsAre("message asked for removal of file that isn't there anymore. item=" +
                            (dir / "gone").string() + " current-state=files=[" + a.description() +
                            ", " + b.description() +
                            "] current-index=1 dirty=false show-custom-comment=false"));
}

TEST_F(InfoWindowUpdate, EditingAValueBackToItsDiskValueClearsTheMark) {
    InfoWindowState state = windowOn({a});
    // The result is tied back into state, so the next message starts from the edited state.
    std::tie(state, std::ignore) = update(
        message<FieldUpdatedMsg>(InfoWindowEditableField::FileName, "other.txt", true), state);
    EXPECT_TRUE(state.dirty);
    std::tie(state, std::ignore) =
        update(message<FieldUpdatedMsg>(InfoWindowEditableField::FileName, "a.txt", true), state);
    // The mark compares the value with the one on disk and does not count edits: going from
    // "a.txt" to "other.txt" and back to "a.txt" is no edit.
    EXPECT_FALSE(state.dirty);

    for (int toggle = 1; toggle <= 2; ++toggle) {
        std::tie(state, std::ignore) = update(message<ToggleFileFlagMsg>(FileFlag::Locked), state);
        // The first toggle differs from the disk and marks the file; the second returns to the
        // disk value and clears the mark.
        EXPECT_EQ(state.dirty, toggle == 1);
    }
}

TEST_F(InfoWindowUpdate, EachFieldFlagAndDateEditsItsOwnTracker) {
    using Tracked = std::function<bool(PathState &)>;
    const Date moment = Date(std::chrono::seconds(1'200'000'000));
    // Pairs a message with a test of the tracker it should reach. The custom comment setting
    // matters for the two comment cases, where it decides which comment is written.
    struct Case {
        const char *name;
        MsgPtr msg;
        bool showCustomComment;
        Tracked edited;
    };
    // The text has four characters, so it can also stand as a creator or type code, which are four
    // characters long.
    const auto field = [](InfoWindowEditableField f) {
        return message<FieldUpdatedMsg>(f, "TEXT", true);
    };
    const auto date = [&](TimestampType t) { return message<UpdateTimestampMsg>(t, moment); };
    const auto flag = [](FileFlag f) { return message<ToggleFileFlagMsg>(f); };
    const std::vector<Case> cases = {
        {"name", field(InfoWindowEditableField::FileName), false,
         [](PathState &s) { return s.name().value == "TEXT"; }},
        {"Finder comment", field(InfoWindowEditableField::Comments), false,
         [](PathState &s) {
             // Both trackers are looked at, since the same message serves either comment: text
             // that reached the right one and also the other would otherwise pass.
             return s.finderComment().value == "TEXT" && !s.attachedComment().changed();
         }},
        {"attached comment", field(InfoWindowEditableField::Comments), true,
         [](PathState &s) {
             return s.attachedComment().value == "TEXT" && !s.finderComment().changed();
         }},
        {"creator", field(InfoWindowEditableField::CreatorCode), false,
         [](PathState &s) { return s.creator().value == "TEXT"; }},
        {"type", field(InfoWindowEditableField::TypeCode), false,
         [](PathState &s) { return s.type().value == "TEXT"; }},
        {"created", date(TimestampType::Creation), false,
         [&](PathState &s) { return s.created().value == moment; }},
        {"modified", date(TimestampType::Modified), false,
         [&](PathState &s) { return s.modified().value == moment; }},
        {"accessed", date(TimestampType::Accessed), false,
         [&](PathState &s) { return s.accessed().value == moment; }},
        {"last backup", date(TimestampType::LastBackup), false,
         [&](PathState &s) { return s.lastBackup().value == moment; }},
        {"extension hidden", flag(FileFlag::ExtensionHidden), false,
         [](PathState &s) { return s.isExtensionHidden().changed(); }},
        {"name locked", flag(FileFlag::NameLocked), false,
         [](PathState &s) { return s.isNameLocked().changed(); }},
        {"locked", flag(FileFlag::Locked), false,
         [](PathState &s) { return s.isFileLocked().changed(); }},
        {"invisible", flag(FileFlag::Invisible), false,
         [](PathState &s) { return s.isFileInvisible().changed(); }},
        {"stationery", flag(FileFlag::Stationary), false,
         [](PathState &s) { return s.isStationary().changed(); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The second file is the shown one, so an update that wrote to the first entry regardless
        // of the index would be caught.
        InfoWindowState state = windowOn({a, b}, 1);
        state.showCustomComment = c.showCustomComment;
        const auto [next, cmd] = update(c.msg, state);
        // The new state is read and not the one sent, as the result of an update is what it
        // returns.
        EXPECT_TRUE(c.edited(*next.states[1]));
        EXPECT_FALSE(next.states[0]->changed()) << "only the current file is edited";
        EXPECT_TRUE(next.dirty);
    }
}

TEST_F(InfoWindowUpdate, EditLogsNameTheFieldTheDateKindAndTheRights) {
    LogCapture log;
    InfoWindowState state = windowOn({a});
    // Read before the edits, because the log entry has to name the rights that were in force when
    // the change came.
    const auto before = state.currentState().access().value;
    update(message<FieldUpdatedMsg>(InfoWindowEditableField::CreatorCode, "ABCD", true), state);
    update(message<PermissionsUpdatedMsg>(FilePermissions(0640)), state);
    const std::string file = a.description();
    EXPECT_THAT(log.texts(Severity::Verbose),
                ElementsAre("updating field. file=" + file + " field=CreatorCode new-value=ABCD",
                            "updating permissions for file. file=" + file +
                                " current=" + before->description() + " update=0640"));
    update(message<UpdateTimestampMsg>(TimestampType::LastBackup, Date{}), state);
    // Only the start of the entry is looked for: the name of the date kind is the point here, and
    // the printed form of the date is left open.
    EXPECT_TRUE(log.contains(" field=LastBackup value=")) << "date kind's case name";
}

TEST_F(InfoWindowUpdate, SwitchingFilesShowsTheShownFilesMarkAndAnUnknownFileChangesNothing) {
    InfoWindowState state = windowOn({a, b});
    std::tie(state, std::ignore) = update(message<ToggleFileFlagMsg>(FileFlag::Locked), state);
    auto [next, cmd] = update(message<FrontFileChangeMsg>(b), state);
    EXPECT_EQ(next.currentIndex, 1u);
    // The file b has no edits, so the mark goes out although the edit of a is still held in its
    // state.
    EXPECT_FALSE(next.dirty);
    std::tie(next, cmd) = update(message<FrontFileChangeMsg>(pathAt(dir / "x")), next);
    // A path that is not in the window leaves the index alone, and the shown file stays b.
    EXPECT_EQ(next.currentIndex, 1u);
    EXPECT_EQ(typeOf(cmd), "None");
    std::tie(next, cmd) = update(message<FrontFileChangeMsg>(a), next);
    EXPECT_TRUE(next.dirty);
}

// Edit A, switch to B, apply B, switch back: A's edits still wait for an apply, and
// Apply shows for them.
TEST_F(InfoWindowUpdate, EditsOfAFileKeepTheirMarkAcrossAnApplyOfAnother) {
    InfoWindowState state = windowOn({a, b});
    std::tie(state, std::ignore) = update(message<ToggleFileFlagMsg>(FileFlag::Locked), state);
    std::tie(state, std::ignore) = update(message<FrontFileChangeMsg>(b), state);
    std::tie(state, std::ignore) =
        update(message<UpdateTimestampMsg>(TimestampType::Modified, Date(86400s)), state);
    // Declared ahead of the tie because the command is needed again further down, where its
    // changeset is run.
    CmdPtr applied;
    std::tie(state, applied) = update(
        message<ButtonClickedMsg>(InfoWindowButtonType{InfoWindowButtonType::ApplyChanges{false}}),
        state);
    const auto *apply = as<ApplyChanges>(applied);
    ASSERT_NE(apply, nullptr);
    // Runs the write itself, as the command would, so b's new date is on disk before the refresh
    // reads it.
    apply->changeset(apply->item);
    // Rebuilds b alone. If this refresh read all files again, the edit of a would be lost and the
    // checks below would fail.
    std::tie(state, std::ignore) = update(message<FileUpdatedMsg>(b), state);
    EXPECT_FALSE(state.dirty);

    std::tie(state, std::ignore) = update(message<FrontFileChangeMsg>(a), state);
    EXPECT_TRUE(state.dirty);
    EXPECT_TRUE(state.currentState().isFileLocked().changed());
}

// The refresh after an apply rebuilds the state from disk; what the user edited while
// the apply ran was not part of it and stays an edit.
TEST_F(InfoWindowUpdate, EditsMadeWhileAnApplyRunsSurviveItsRefresh) {
    InfoWindowState state = windowOn({a});
    std::tie(state, std::ignore) = update(message<ToggleFileFlagMsg>(FileFlag::Invisible), state);
    CmdPtr applied;
    // From here on the command exists with the invisible flag as its edit. What is edited
    // afterwards is not part of it.
    std::tie(state, applied) = update(
        message<ButtonClickedMsg>(InfoWindowButtonType{InfoWindowButtonType::ApplyChanges{false}}),
        state);
    // Falls between the making of the command and its run, which is the time in which a user can
    // go on editing during an apply.
    std::tie(state, std::ignore) =
        update(message<UpdateTimestampMsg>(TimestampType::Modified, Date(86400s)), state);
    const auto *apply = as<ApplyChanges>(applied);
    ASSERT_NE(apply, nullptr);
    // The changeset writes the flag to disk and must report no failure, or the refreshed value
    // below would prove nothing.
    EXPECT_THAT(apply->changeset(apply->item).failures, IsEmpty());

    std::tie(state, std::ignore) = update(message<FileUpdatedMsg>(a), state);

    const PathState &refreshed = state.currentState();
    // The value on disk is now the applied one, so the same value is no longer an edit. The date
    // was never written and still differs from the disk.
    EXPECT_EQ(refreshed.flag(FileFlag::Invisible).originalValue, true)
        << "the apply's edit was written";
    EXPECT_FALSE(refreshed.flag(FileFlag::Invisible).changed());
    EXPECT_EQ(refreshed.modified().value, Date(86400s));
    EXPECT_TRUE(refreshed.modified().changed()) << "the later edit is still one";
    EXPECT_TRUE(state.dirty);
}

TEST_F(InfoWindowUpdate, ReloadShowsTheDiskValuesOfEveryFile) {
    InfoWindowState state = windowOn({a, b});
    // The index is set by hand so that both files get an edit. It ends at 1, which the reload is
    // expected to keep.
    for (std::size_t index : {0u, 1u}) {
        state.currentIndex = index;
        std::tie(state, std::ignore) =
            update(message<FieldUpdatedMsg>(InfoWindowEditableField::FileName, "x", true), state);
    }
    LogCapture log;
    const auto [next, cmd] = update(message<ReloadStateMsg>(), state);
    EXPECT_FALSE(next.dirty);
    EXPECT_EQ(next.currentIndex, 1u);
    // Both names are back to those on disk: a reload drops the edits of files that are not shown
    // as well.
    EXPECT_EQ(next.states[0]->name().value, "a.txt");
    EXPECT_EQ(next.states[1]->name().value, "b.txt");
    EXPECT_THAT(log.texts(Severity::Info), ElementsAre("reloading state..."));
}

// An apply of one file can answer after the user went on to edit another.
TEST_F(InfoWindowUpdate, WrittenFileIsRebuiltAndTheShownFileKeepsItsEdits) {
    InfoWindowState state = windowOn({a, b});
    // Kept to tell by pointer later whether the state was replaced or carried over.
    const auto written = state.states[0];
    state.currentIndex = 1;
    std::tie(state, std::ignore) =
        update(message<FieldUpdatedMsg>(InfoWindowEditableField::FileName, "edit", true), state);
    const auto edited = state.states[1];

    const auto [next, cmd] = update(message<FileUpdatedMsg>(a), state);
    EXPECT_EQ(typeOf(cmd), "None");
    EXPECT_NE(next.states[0], written);
    // The edited state has to be the same object. One read anew from disk would have lost the
    // typed name.
    EXPECT_EQ(next.states[1], edited);
    EXPECT_EQ(next.currentState().name().value, "edit");
    EXPECT_TRUE(next.dirty) << "the shown file still has edits to apply";

    // An update for a path outside the window replaces no state, so a late answer for a file
    // already removed does no harm to the others.
    const auto [same, none] = update(message<FileUpdatedMsg>(pathAt(dir / "x")), next);
    EXPECT_EQ(same.states, next.states);
}

TEST_F(InfoWindowUpdate, RenamedFileIsReplacedWhereverItIs) {
    InfoWindowState state = windowOn({a, b}, 1);
    const fs::path renamed = dir / "renamed.txt";
    fs::rename(a.fsPath(), renamed);
    // The renamed file is the one not shown, so the place is found by path and not by the current
    // index.
    const auto [next, cmd] = update(message<ReplaceItemMsg>(a, pathAt(renamed)), state);
    EXPECT_THAT(next.files, ElementsAre(pathAt(renamed), b));
    EXPECT_EQ(next.states[0]->name().value, "renamed.txt");
    // The replacement takes the old file's place in the list, so the index of the shown file still
    // fits.
    EXPECT_EQ(next.currentIndex, 1u);

    // An old path that is not in the window replaces nothing, even though the new path exists on
    // disk.
    const auto [same, none] = update(message<ReplaceItemMsg>(pathAt(dir / "x"), a), next);
    EXPECT_THAT(same.files, ElementsAre(pathAt(renamed), b));
}

// A file removed behind the window's back has no state to rebuild: it leaves the window,
// and the window closes when it was the last one.
TEST_F(InfoWindowUpdate, VanishedFilesLeaveTheWindow) {
    const Path gone = pathAt(dir / "gone.txt");
    // The window is built from the files and the index while all of them exist; the file then
    // vanishes before the message is sent.
    struct Case {
        const char *name;
        std::function<MsgPtr()> msg;
        std::vector<Path> files;
        std::size_t current;
        /// The files left; empty when the window closes.
        std::vector<Path> left;
        std::size_t currentLeft;
    };
    // With a, gone and b and b shown at 2, dropping gone moves b to 1. With gone itself shown at
    // 1, the index stays at 1, where b now is. Where nothing is left the expected list is empty,
    // and the window closes.
    const std::vector<Case> cases = {
        {"reload", [] { return message<ReloadStateMsg>(); }, {a, gone, b}, 2, {a, b}, 1},
        {"reload, shown file gone",
         [] { return message<ReloadStateMsg>(); },
         {a, gone, b},
         1,
         {a, b},
         1},
        {"reload, every file gone", [] { return message<ReloadStateMsg>(); }, {gone}, 0, {}, 0},
        {"written file gone", [&] { return message<FileUpdatedMsg>(gone); }, {gone, b}, 1, {b}, 0},
        {"only written file gone", [&] { return message<FileUpdatedMsg>(gone); }, {gone}, 0, {}, 0},
        {"replacement gone", [&] { return message<ReplaceItemMsg>(a, gone); }, {a, b}, 0, {b}, 0},
        {"only replacement gone", [&] { return message<ReplaceItemMsg>(a, gone); }, {a}, 0, {}, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Created again on each turn, because the case before it deleted the file and a state can
        // only be read from a file that is there.
        fs::path goneFile = dir.file("gone.txt");
        const InfoWindowState state = windowOn(c.files, c.current);
        // Deleted after the states were read, so the window still lists a file that the disk no
        // longer has.
        fs::remove(goneFile);
        LogCapture log;
        const auto [next, cmd] = update(c.msg(), state);
        EXPECT_TRUE(log.contains("file is gone, dropping it from the window. file="));
        const std::string goneText = "\"gone.txt\" is no longer there: it was moved or deleted.";
        // A closing window cannot carry an alert of its own, so the text goes along with the close
        // command. With files left, the same text comes as an alert.
        if (c.left.empty()) {
            const auto *close = as<CloseWindow>(cmd);
            ASSERT_NE(close, nullptr) << typeOf(cmd);
            EXPECT_EQ(close->farewell, goneText);
            continue;
        }
        const auto *alert = as<DisplayError>(cmd);
        ASSERT_NE(alert, nullptr) << typeOf(cmd);
        EXPECT_EQ(std::get<ErrorMessage::CustomMessage>(alert->message.value).text, goneText);
        EXPECT_EQ(next.files, c.left);
        ASSERT_EQ(next.states.size(), c.left.size());
        // A file that cannot be read gives no state, and a null entry left in the list would break
        // the next update that uses it.
        for (const auto &fileState : next.states)
            EXPECT_NE(fileState, nullptr);
        EXPECT_EQ(next.currentIndex, c.currentLeft);
    }
}

// The save panel answers after the user may have shown another file.
TEST_F(InfoWindowUpdate, MoveChosenInThePanelMovesTheFileItWasAskedFor) {
    const Path destination = pathAt(dir / "moved.txt");
    InfoWindowState state = windowOn({a, b});
    // The file a is shown when the move is asked for, so it is the source that the picking command
    // carries.
    const auto [asked, pick] = update(message<MoveFileRequestMsg>(std::nullopt), state);
    ASSERT_EQ(typeOf(pick), "PickLocationForMove");
    const Path source = as<PickLocationForMove>(pick)->source;

    std::tie(state, std::ignore) = update(message<FrontFileChangeMsg>(b), asked);
    // The source is sent back along with the destination. Without it the move would have only the
    // file now shown to go by, and that is b.
    const auto [next, cmd] = update(message<MoveFileRequestMsg>(destination, source), state);
    const auto *move = as<MoveFile>(cmd);
    ASSERT_NE(move, nullptr) << typeOf(cmd);
    EXPECT_EQ(move->source, a);
    EXPECT_EQ(move->destination, destination);
}

TEST_F(InfoWindowUpdate, ApplyAllWritesEveryEditedFileWithItsOwnEdits) {
    const Path c = pathAt(dir.file("c.txt", "c"));
    InfoWindowState state = windowOn({a, b, c});
    // The first and third files are edited and the second is left out, so a mix-up of places would
    // show in the names.
    for (const auto &[index, name] :
         {std::pair<std::size_t, const char *>{0, "a2.txt"}, {2, "c2.txt"}}) {
        state.currentIndex = index;
        std::tie(state, std::ignore) =
            update(message<FieldUpdatedMsg>(InfoWindowEditableField::FileName, name, true), state);
    }
    const auto [next, cmd] =
        update(message<ButtonClickedMsg>(Button{Button::ApplyChanges{true}}), state);
    const auto *applyAll = as<ApplyAllChanges>(cmd);
    ASSERT_NE(applyAll, nullptr) << typeOf(cmd);
    // Three files give two changes: b has no edits and takes no part.
    ASSERT_EQ(applyAll->changes.size(), 2u);
    EXPECT_EQ(applyAll->changes[0].item, a);
    EXPECT_EQ(applyAll->changes[1].item, c);
    // Running the changeset renames the file and gives its new path. Each change has to use the
    // edits of its own file, a2.txt for a and c2.txt for c.
    EXPECT_EQ(applyAll->changes[0].changeset(a).newPath, pathAt(dir / "a2.txt"));
    EXPECT_EQ(applyAll->changes[1].changeset(c).newPath, pathAt(dir / "c2.txt"));
    EXPECT_TRUE(fs::exists(dir / "b.txt"));

    // With no edit in the window there is nothing to write, and the answer is the command that
    // does nothing, not an apply with an empty list.
    const auto [unedited, nothing] =
        update(message<ButtonClickedMsg>(Button{Button::ApplyChanges{true}}),
               windowOn({b, pathAt(dir.file("d.txt", "d"))}));
    EXPECT_EQ(typeOf(nothing), "None");
}

TEST_F(InfoWindowUpdate, RevertAllReadsEveryFileAgain) {
    // Both settings are expected to do the same here: the second file is read anew even when only
    // the shown file is meant.
    for (const bool all : {false, true}) {
        InfoWindowState state = windowOn({a, b});
        std::tie(state, std::ignore) =
            update(message<FieldUpdatedMsg>(InfoWindowEditableField::FileName, "x", true), state);
        const auto [next, cmd] =
            update(message<ButtonClickedMsg>(Button{Button::RevertChanges{all}}), state);
        EXPECT_EQ(typeOf(cmd), "None");
        EXPECT_FALSE(next.dirty);
        EXPECT_EQ(next.currentState().name().value, "a.txt");
        // The second file was never edited, so a new state object is the sign that it was read
        // again.
        EXPECT_NE(next.states[1], state.states[1]);
    }
}

TEST_F(InfoWindowUpdate, DateSheetForAFileNeverBackedUpOpensAtThePresent) {
    const InfoWindowState state = windowOn({a});
    // A fresh file has no backup date, which is what the test rests on; with one, the sheets would
    // open on that date instead.
    ASSERT_FALSE(state.currentState().lastBackup().value);
    const Date before = now();
    const auto [next, picker] =
        update(message<ExplicitTimestampUpdateMsg>(TimestampType::LastBackup), state);
    const auto [same, adjuster] =
        update(message<AdjustTimestampMsg>(TimestampType::LastBackup), state);
    const Date after = now();
    // The present is taken inside the updates, so its exact value is not known here. It has to lie
    // between a time read before the two updates and one read after them, both ends included.
    for (const Date start : {as<ShowDatePickerSheet>(picker)->initialValue,
                             as<ShowDateAdjusterSheet>(adjuster)->initialValue}) {
        EXPECT_GE(start, before);
        EXPECT_LE(start, after);
    }
}
