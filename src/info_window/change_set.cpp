/*
 * Writes an apply's edits to disk step by step: basic attributes, then access rights and Finder
 * comment in an order that depends on the new rights, and last the rename. A step whose values are
 * absent returns without touching the file. The attribute steps catch standard exceptions and the
 * rename gets its error as a return value; either way the reason becomes a sentence in one shared
 * failure list and the next step goes on. Basic attributes and the comment are written by reading
 * the file's current view, changing the edited values in a copy and handing that back.
 */
#include "info_window/change_set.h"

#include "info_window/editable_attributes.h"
#include "platform/diagnostics/log.h"
#include "utilities/file_system.h"
#include "utilities/mutable_apple_attributes.h"
#include "utilities/mutable_basic_attributes.h"
#include "utilities/mutable_posix_file_attributes.h"
#include "utilities/optional_text.h"

#include <fmt/format.h>

#include <algorithm>
#include <cctype>
#include <string_view>
#include <utility>

// The change set runs long after generateChangeSet() returned; its entries still name
// the function that made it.
#define LOG_CHANGE_SET_ERROR(...)                                                                  \
    QLOG_AT_FUNCTION(::platform::log::Severity::Error, "generateChangeSet()", __VA_ARGS__)

namespace {

using Failures = std::vector<std::string>;
using BasicValue = MutableBasicAttributes::Value;

/// What a step logs when the file vanished after its state was built.
constexpr const char *unreadableView = "the file's attributes could not be read";

/// "The modification date and the hidden flag could not be written: why."
void addFailure(Failures &failures, const std::vector<std::string_view> &what,
                std::string_view why) {
    std::string subject;
    // The last of several names is joined with " and ", the others with commas: for three names,
    // index 1 adds ", " and index 2 adds " and ", giving "a, b and c".
    for (size_t index = 0; index < what.size(); ++index) {
        if (index > 0)
            subject += index + 1 == what.size() ? " and " : ", ";
        subject += what[index];
    }
    // toupper() is undefined for negative values other than EOF, which a plain char can hold,
    // hence the cast to unsigned char.
    if (!subject.empty())
        subject[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(subject[0])));
    failures.push_back(fmt::format("{} could not be written: {}.", subject, why));
}

// Returns a view, not a copy, so the attribute's text has to outlive the lists of names built from
// it.
std::string_view textOf(EditableValue value) {
    return editableAttribute(value).text;
}

// The hidden flag leaves the switch for the final return, so a BasicValue added without its own
// case would be reported as the hidden flag too.
EditableValue editableValueOf(BasicValue value) {
    switch (value) {
    case BasicValue::CreationDate: return EditableValue::Created;
    case BasicValue::LastModifiedDate: return EditableValue::Modified;
    case BasicValue::LastAccessedDate: return EditableValue::Accessed;
    case BasicValue::Invisible: break;
    }
    return EditableValue::Invisible;
}

// The order here is the order of the names in a failure sentence. What counts is that a value is
// present: a hidden flag edited to false is listed as well.
std::vector<std::string_view> editedBasicValues(const ChangeSetEdits &edits) {
    std::vector<std::string_view> edited;
    const std::pair<bool, EditableValue> values[] = {
        {edits.created.has_value(), EditableValue::Created},
        {edits.modified.has_value(), EditableValue::Modified},
        {edits.accessed.has_value(), EditableValue::Accessed},
        {edits.isInvisible.has_value(), EditableValue::Invisible},
    };
    for (const auto &[isEdited, value] : values)
        if (isEdited)
            edited.push_back(textOf(value));
    return edited;
}

// One sentence per reason, naming the values it kept off the disk.
void addBasicFailures(Failures &failures, const BasicAttributesNotWritten &error) {
    // A vector keeps the reasons in the order they first occur. If creation and access dates fail
    // for reason A and the modification date for B, the result is one sentence with both A dates,
    // then one for B.
    std::vector<std::pair<std::string, std::vector<std::string_view>>> byReason;
    for (const BasicAttributesNotWritten::Failure &failure : error.failures()) {
        const std::string why = failure.error.localizedDescription();
        auto found = std::find_if(byReason.begin(), byReason.end(),
                                  [&why](const auto &entry) { return entry.first == why; });
        if (found == byReason.end())
            found = byReason.insert(byReason.end(), {why, {}});
        found->second.push_back(textOf(editableValueOf(failure.value)));
    }
    for (const auto &[why, what] : byReason)
        addFailure(failures, what, why);
}

void writeBasicAttributes(const ChangeSetEdits &edits, const Path &file, Failures &failures) {
    const std::vector<std::string_view> edited = editedBasicValues(edits);
    // With nothing edited, the file is not even read, so an unreadable file causes no failure
    // here.
    if (edited.empty())
        return;
    const FileSystem &fileSystem = *file.fileSystem;
    try {
        const auto view = fileSystem.basicAttributes(file);
        if (!view) {
            LOG_CHANGE_SET_ERROR("failed to update basic attributes. file={} error={}", file,
                                 unreadableView);
            // Without a view there is nothing to start from, so every edited value is reported as
            // lost.
            addFailure(failures, edited, unreadableView);
            return;
        }
        MutableBasicAttributes values(*view);
        if (edits.created)
            values.setCreationDate(*edits.created);
        if (edits.modified)
            values.setLastModifiedDate(*edits.modified);
        if (edits.accessed)
            values.setLastAccessedDate(*edits.accessed);
        if (edits.isInvisible)
            values.setInvisible(*edits.isInvisible);
        fileSystem.updateBasicAttributes(file, values);
    } catch (const BasicAttributesNotWritten &error) {
        // Handlers are tried in order, so this one stands before the general one. The error says
        // which values failed: with two dates edited and one refused, just the refused one is
        // reported.
        LOG_CHANGE_SET_ERROR("failed to update basic attributes. file={} error={}", file,
                             error.what());
        addBasicFailures(failures, error);
    } catch (const std::exception &error) {
        LOG_CHANGE_SET_ERROR("failed to update basic attributes. file={} error={}", file,
                             error.what());
        // This error does not tell which values it concerns, so all the edited ones are named.
        addFailure(failures, edited, error.what());
    }
}

void writePosixAttributes(const ChangeSetEdits &edits, const Path &file, Failures &failures) {
    // The new rights alone decide whether this step runs; owner and group by themselves cause no
    // write.
    if (!edits.access)
        return;
    try {
        const MutablePosixFileAttributes values(edits.owner, edits.group, *edits.access);
        file.fileSystem->updatePosixAttributes(file, values);
    } catch (const std::exception &error) {
        LOG_CHANGE_SET_ERROR("failed to update posix attributes. file={} error={}", file,
                             error.what());
        addFailure(failures, {textOf(EditableValue::Access)}, error.what());
    }
}

void writeFinderAttributes(const ChangeSetEdits &edits, const Path &file, Failures &failures) {
    if (!edits.finderComment)
        return;
    const FileSystem &fileSystem = *file.fileSystem;
    const std::string_view what = textOf(EditableValue::FinderComment);
    try {
        const auto view = fileSystem.finderAttributes(file);
        if (!view) {
            LOG_CHANGE_SET_ERROR("failed to update finder attributes. file={} error={}", file,
                                 unreadableView);
            addFailure(failures, {what}, unreadableView);
            return;
        }
        MutableAppleAttributes values(*view);
        // An empty edit becomes an absent comment, so it compares equal to a file that has none.
        const std::optional<std::string> comment = emptyToNil(*edits.finderComment);
        // The comment on disk is already the one to write; removing one the file lacks
        // would only fail.
        if (values.comments() == comment)
            return;
        values.setComments(comment);
        fileSystem.updateFinderAttributes(file, values);
    } catch (const std::exception &error) {
        LOG_CHANGE_SET_ERROR("failed to update finder attributes. file={} error={}", file,
                             error.what());
        addFailure(failures, {what}, error.what());
    }
}

/// A name the rename may use: one path component, neither "." nor "..".
bool isValidName(const std::string &name) {
    // The explicit length 2 keeps the NUL character in the set; without it the view would end
    // there and hold just the slash. "a/b" is refused, while "..." passes.
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

// An empty result means either that no rename was asked for or that it failed; only the failure
// list tells the two apart.
std::optional<Path> moveToNewName(const ChangeSetEdits &edits, const Path &file,
                                  Failures &failures) {
    if (!edits.newName)
        return std::nullopt;
    const std::string &name = *edits.newName;
    // Logs and records the reason, then yields the empty result, so each refusal below is a single
    // return.
    const auto refused = [&](const platform::Error &error) {
        LOG_CHANGE_SET_ERROR("unable to move file. error={}", error.localizedDescription());
        const std::string what = fmt::format("the new name \"{}\"", name);
        addFailure(failures, {what}, error.localizedDescription());
        return std::nullopt;
    };
    // Checked before the path is built, since a name such as ".." or "a/b" would lead out of the
    // file's own folder.
    if (!isValidName(name))
        return refused(platform::Error::invalidArgument());
    const Path destination = file.parent().child(name);
    if (const auto error = file.fileSystem->move(file, destination))
        return refused(*error);
    return destination;
}

} // namespace

ChangeSetResult applyEdits(const ChangeSetEdits &edits, const Path &file) {
    ChangeSetResult result;
    // No step below handles these values, so they go into the result whatever the writes do.
    result.unwritten = edits.unwritten;
    writeBasicAttributes(edits, file, result.failures);
    // The comment is an attribute only a writer of the file may set, so when the rights
    // take the owner's write access away it is written while it still can be.
    if (edits.access && !edits.access->contains(FilePermissions::ownerWrite())) {
        writeFinderAttributes(edits, file, result.failures);
        writePosixAttributes(edits, file, result.failures);
    } else {
        // Here the rights go first, so that rights which newly give the owner write access already
        // hold when the comment is written. Without edited rights this call does nothing.
        writePosixAttributes(edits, file, result.failures);
        writeFinderAttributes(edits, file, result.failures);
    }
    // The rename has to stay last: the steps above reach the file through its old path.
    result.newPath = moveToNewName(edits, file, result.failures);
    return result;
}
