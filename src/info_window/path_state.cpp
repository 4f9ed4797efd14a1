/*
 * Reads a file's attributes and resource fork texts into a PathState, then turns the user's edits
 * into a deferred write. Reading goes through withPath, which gathers the fork texts first and
 * hands them to the private constructor with the attribute view. Afterwards tracker maps an
 * EditableValue to its member, and the generic code walks the editableAttributes table through it.
 * Taking a change set also records the values taken, which keepEditsMadeAfterApply later compares
 * with the current ones to find newer edits.
 */
#include "info_window/path_state.h"

#include "info_window/change_set.h"
#include "utilities/apple_attribute_resource_fork.h"
#include "utilities/file_system.h"
#include "utilities/mac_os_roman.h"
#include "utilities/utf8_text.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace {

using Date = FileAttributeView::Date;

/// The short version string of a classic 'vers' resource: six bytes of numbers and
/// region, then a length byte and that many Mac OS Roman characters.
std::optional<std::string> shortVersion(const QByteArray &resource) {
    constexpr qsizetype lengthOffset = 6;
    // The length byte sits at index 6, so anything under seven bytes has no string to read.
    if (resource.size() <= lengthOffset)
        return std::nullopt;
    // The cast keeps lengths above 127 positive where char is signed: a byte of 200 would
    // otherwise read as -56 and pass the size check below.
    const qsizetype length = static_cast<unsigned char>(resource[lengthOffset]);
    // A length of 3 needs 6 + 1 + 3 = 10 bytes; a shorter resource gives no version rather than a
    // cut one.
    if (resource.size() < lengthOffset + 1 + length)
        return std::nullopt;
    return decodeMacOsRoman(QByteArrayView(resource).sliced(lengthOffset + 1, length));
}

// Both texts come from one opening of the fork; each stays empty when its resource is absent.
struct ForkTexts {
    std::optional<std::string> version;
    std::optional<std::string> attachedComment;
};

ForkTexts readForkTexts(const std::shared_ptr<const AppleAttributeView> &view) {
    std::optional<HfsResourceFork> fork = resourceFork(view);
    if (!fork)
        return {};
    ForkTexts texts;
    // Only the first resource of a type is used, here and for the comment.
    if (const auto versions = fork->resources("vers"); !versions.empty())
        texts.version = shortVersion(versions.front());
    if (const auto comments = fork->resources("CEKI"); !comments.empty())
        texts.attachedComment = utf8Text(comments.front());
    return texts;
}

} // namespace

std::shared_ptr<PathState> PathState::withPath(const Path &path, std::stop_token stop) {
    auto attrs = path.fileSystem->allAttributes(path);
    if (!attrs)
        return nullptr;
    // The version is read before the attached comment.
    ForkTexts texts = readForkTexts(attrs);
    // The constructor is private, so make_shared cannot reach it. The view is moved away here,
    // which is why the fork had to be read before.
    std::shared_ptr<PathState> state(new PathState(path, std::move(attrs), std::move(texts.version),
                                                   std::move(texts.attachedComment), stop));
    // Checked after construction because the size walk runs inside the constructor and may have
    // been cut short there.
    if (stop.stop_requested())
        return nullptr;
    return state;
}

// Members initialise in declaration order. m_attrs comes before everything read through it, since
// the parameter is already moved from by then, and m_total comes before m_data, which is derived
// from it.
PathState::PathState(const Path &path, std::shared_ptr<const FullAttributeView> attrs,
                     std::optional<std::string> version, std::optional<std::string> attachedComment,
                     const std::stop_token &stop)
    : m_attrs(std::move(attrs)), m_icon(m_attrs->icon()), m_name(path.name()),
      m_kind(m_attrs->kind().value_or("Unknown File Type")), m_tags(m_attrs->tags()),
      m_location(path.parent()), m_isExtensionHidden(m_attrs->isExtensionHidden()),
      m_isNameLocked(m_attrs->isNameLocked()), m_isFileLocked(m_attrs->isLocked()),
      m_isFileInvisible(m_attrs->isInvisible()), m_isStationary(m_attrs->isStationary()),
      m_isAlias(m_attrs->isAlias()), m_isPackage(m_attrs->isPackage()),
      m_total(m_attrs->totalSize(stop)), m_data(dataSizeGivenTotal(*m_attrs, m_total)),
      m_resource(m_attrs->resourceSize()), m_created(m_attrs->creationDate()),
      m_modified(m_attrs->lastModifiedDate()), m_accessed(m_attrs->lastAccessedDate()),
      m_lastBackup(m_attrs->lastBackupDate()), m_owner(m_attrs->owner()), m_group(m_attrs->group()),
      m_access(m_attrs->permissions()), m_creator(m_attrs->creatorCode()),
      m_type(m_attrs->typeCode()),
      // Linux has no Spotlight: the Finder comment is the one the attribute view reads.
      m_finderComment(m_attrs->comments()), m_attachedComment(std::move(attachedComment)),
      m_version(std::move(version)) {}

// The switch has no default, so compilers that check enum switches can point out an enumerator
// without a case.
PathState::Tracker PathState::tracker(EditableValue value) {
    switch (value) {
    case EditableValue::Icon: return &m_icon;
    case EditableValue::Name: return &m_name;
    case EditableValue::Tags: return &m_tags;
    case EditableValue::ExtensionHidden: return &m_isExtensionHidden;
    case EditableValue::NameLocked: return &m_isNameLocked;
    case EditableValue::Locked: return &m_isFileLocked;
    case EditableValue::Invisible: return &m_isFileInvisible;
    case EditableValue::Stationary: return &m_isStationary;
    case EditableValue::Created: return &m_created;
    case EditableValue::Modified: return &m_modified;
    case EditableValue::Accessed: return &m_accessed;
    case EditableValue::LastBackup: return &m_lastBackup;
    case EditableValue::Owner: return &m_owner;
    case EditableValue::Group: return &m_group;
    case EditableValue::Access: return &m_access;
    case EditableValue::Creator: return &m_creator;
    case EditableValue::Type: return &m_type;
    case EditableValue::FinderComment: return &m_finderComment;
    // Leaves the switch for the final return, so that every path returns a valid pointer.
    case EditableValue::AttachedComment: break;
    }
    return &m_attachedComment;
}

const ChangeTracker<bool> &PathState::flag(FileFlag flag) const {
    // Only hands out the tracker it finds, read-only.
    return const_cast<PathState &>(*this).tracker<bool>(editableValue(flag));
}

bool PathState::edited(EditableValue value) const {
    // Only reads the tracker it finds.
    return std::visit([](const auto *tracker) { return tracker->changed(); },
                      const_cast<PathState &>(*this).tracker(value));
}

bool PathState::changed() const {
    const auto attributes = editableAttributes();
    return std::any_of(attributes.begin(), attributes.end(),
                       [this](const EditableAttribute &row) { return edited(row.value); });
}

// The order decides when several marks hold: a package that is also a directory reports Package,
// not Directory.
FileType PathState::fileType() const {
    if (m_isPackage)
        return FileType::Package;
    if (m_isAlias)
        return FileType::Alias;
    if (m_attrs->isDirectory())
        return FileType::Directory;
    if (m_attrs->isSymbolicLink())
        return FileType::SymbolicLink;
    return FileType::Regular;
}

// Copies the values, so later edits do not alter the result. Entry i belongs to row i of
// editableAttributes, which keepEditsMadeAfterApply relies on.
std::vector<PathState::TrackerValue> PathState::currentValues() {
    std::vector<TrackerValue> values;
    for (const EditableAttribute &row : editableAttributes())
        std::visit([&values](const auto *tracker) { values.emplace_back(tracker->value); },
                   tracker(row.value));
    return values;
}

void PathState::keepEditsMadeAfterApply(PathState &written) {
    if (written.m_applied.empty())
        return;
    const auto attributes = editableAttributes();
    for (size_t index = 0; index < attributes.size(); ++index) {
        std::visit(
            [&](auto *mine) {
                using Held = std::remove_pointer_t<decltype(mine)>;
                // Both states are asked for the same EditableValue, so both trackers hold the same
                // type and std::get succeeds.
                auto *theirs = std::get<Held *>(written.tracker(attributes[index].value));
                // Say the name was applied as "b" and then edited to "c": "c" differs from the
                // noted "b" and is carried over. Had it stayed "b", this state would keep the name
                // it read itself. Only the current value is assigned, so the carried edit is still
                // measured against what this state read.
                if (theirs->value != std::get<decltype(theirs->value)>(written.m_applied[index]))
                    mine->value = theirs->value;
            },
            tracker(attributes[index].value));
    }
}

ApplyChanges::ChangeSet PathState::generateChangeSet() {
    // Noted from the same values the edits below are built from; an edit slipping in between would
    // be taken for one already applied.
    m_applied = currentValues();
    // An empty optional marks a value as not edited.
    const auto ifEdited = [](const auto &tracker) {
        return tracker.changed() ? tracker.value : std::nullopt;
    };
    ChangeSetEdits edits{
        .created = ifEdited(m_created),
        .modified = ifEdited(m_modified),
        .accessed = ifEdited(m_accessed),
        .isInvisible = ifEdited(m_isFileInvisible),
        .access = ifEdited(m_access),
        .owner = m_owner.value.value_or(""),
        .group = m_group.value.value_or(""),
        // A comment edited to nothing removes it.
        .finderComment = m_finderComment.changed()
                             ? std::make_optional(m_finderComment.value.value_or(""))
                             : std::nullopt,
        .newName = m_name.changed() ? std::make_optional(m_name.value.value_or("")) : std::nullopt,
        .unwritten = {},
    };
    // Edits that have no write step are passed along by their row's text, so applyEdits learns of
    // them.
    for (const EditableAttribute &row : editableAttributes())
        if (row.step == WriteStep::None && edited(row.value))
            edits.unwritten.emplace_back(row.text);
    // The closure owns its copy of the edits and does not capture this, so it can run after the
    // state has been edited further or destroyed.
    return [edits = std::move(edits)](const Path &file) { return applyEdits(edits, file); };
}
