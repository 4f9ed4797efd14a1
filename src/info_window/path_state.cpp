#include "info_window/path_state.h"

#include "platform/diagnostics/log.h"
#include "utilities/apple_attribute_resource_fork.h"
#include "utilities/file_system.h"
#include "utilities/mac_os_roman.h"
#include "utilities/mutable_apple_attributes.h"
#include "utilities/mutable_basic_attributes.h"
#include "utilities/mutable_posix_file_attributes.h"
#include "utilities/optional_text.h"
#include "utilities/utf8_text.h"

#include <fmt/format.h>

#include <string_view>
#include <utility>

// The change set runs long after generateChangeSet() returned; its entries still name
// the function that made it.
#define LOG_CHANGE_SET_ERROR(...)                                                                  \
    QLOG_AT_FUNCTION(::platform::log::Severity::Error, "generateChangeSet", __VA_ARGS__)

namespace {

using Date = FileAttributeView::Date;

/// The short version string of a classic 'vers' resource: six bytes of numbers and
/// region, then a length byte and that many Mac OS Roman characters.
std::optional<std::string> shortVersion(const QByteArray &resource) {
    constexpr qsizetype lengthOffset = 6;
    if (resource.size() <= lengthOffset)
        return std::nullopt;
    const qsizetype length = static_cast<unsigned char>(resource[lengthOffset]);
    if (resource.size() < lengthOffset + 1 + length)
        return std::nullopt;
    return decodeMacOsRoman(QByteArrayView(resource).sliced(lengthOffset + 1, length));
}

struct ForkTexts {
    std::optional<std::string> version;
    std::optional<std::string> attachedComment;
};

ForkTexts readForkTexts(const std::shared_ptr<const AppleAttributeView> &view) {
    std::optional<HfsResourceFork> fork = resourceFork(view);
    if (!fork)
        return {};
    ForkTexts texts;
    if (const auto versions = fork->resources("vers"); !versions.empty())
        texts.version = shortVersion(versions.front());
    if (const auto comments = fork->resources("CEKI"); !comments.empty())
        texts.attachedComment = utf8Text(comments.front());
    return texts;
}

/// A name the rename may use: one path component, neither "." nor "..".
bool isValidName(const std::string &name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string::npos;
}

/// The values the change set writes, copied when it is made, and which of them the user
/// edited: a failed write of values as they were on disk loses nothing, so only a
/// failure of edited ones is reported.
struct Edits {
    std::optional<Date> created;
    std::optional<Date> modified;
    std::optional<Date> accessed;
    std::optional<bool> isInvisible;
    std::optional<std::string> owner;
    std::optional<std::string> group;
    std::optional<FilePermissions> access;
    std::optional<std::string> finderComment;
    /// Set only when the name was edited; a name edited away is empty and refused.
    std::optional<std::string> newName;
    bool creationEdited = false;
    bool basicEdited = false;
    bool accessEdited = false;
    bool commentEdited = false;
    std::vector<std::string> unwritten;
};

/// What a step logs when the file vanished after its state was built.
constexpr const char *unreadableView = "the file's attributes could not be read";

using Failures = std::vector<std::string>;

void addFailure(Failures &failures, std::string_view what, std::string_view why) {
    failures.push_back(fmt::format("{} could not be written: {}.", what, why));
}

// Linux cannot set a birth time: the basic write refuses a changed creation date with
// "not supported", after it wrote the other dates and the hidden flag.
bool isCreationDateRefusal(const std::exception &error) {
    const auto *refused = dynamic_cast<const platform::Error *>(&error);
    const platform::Error notSupported = platform::Error::notSupported();
    return refused && refused->domain() == notSupported.domain() &&
           refused->code() == notSupported.code();
}

void writeBasicAttributes(const Edits &edits, const Path &file, Failures &failures) {
    const FileSystem &fileSystem = *file.fileSystem;
    try {
        const auto view = fileSystem.basicAttributes(file);
        if (!view) {
            LOG_CHANGE_SET_ERROR("failed to update basic attributes. file={} error={}", file,
                                 unreadableView);
            if (edits.basicEdited)
                addFailure(failures, "The dates and the hidden flag", unreadableView);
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
    } catch (const std::exception &error) {
        LOG_CHANGE_SET_ERROR("failed to update basic attributes. file={} error={}", file,
                             error.what());
        if (edits.creationEdited && isCreationDateRefusal(error))
            addFailure(failures, "The creation date", error.what());
        else if (edits.basicEdited)
            addFailure(failures, "The dates and the hidden flag", error.what());
    }
}

void writePosixAttributes(const Edits &edits, const Path &file, Failures &failures) {
    // Writing no rights in place of absent ones would strip every read and write bit.
    if (!edits.access)
        return;
    try {
        const MutablePosixFileAttributes values(edits.owner.value_or(""), edits.group.value_or(""),
                                                *edits.access);
        file.fileSystem->updatePosixAttributes(file, values);
    } catch (const std::exception &error) {
        LOG_CHANGE_SET_ERROR("failed to update posix attributes. file={} error={}", file,
                             error.what());
        if (edits.accessEdited)
            addFailure(failures, "The access rights", error.what());
    }
}

void writeFinderAttributes(const Edits &edits, const Path &file, Failures &failures) {
    const FileSystem &fileSystem = *file.fileSystem;
    try {
        const auto view = fileSystem.finderAttributes(file);
        if (!view) {
            LOG_CHANGE_SET_ERROR("failed to update finder attributes. file={} error={}", file,
                                 unreadableView);
            if (edits.commentEdited)
                addFailure(failures, "The Finder comment", unreadableView);
            return;
        }
        MutableAppleAttributes values(*view);
        const std::optional<std::string> comment =
            edits.finderComment ? emptyToNil(*edits.finderComment) : std::nullopt;
        // The comment on disk is already the one to write; removing one the file lacks
        // would only fail.
        if (values.comments() == comment)
            return;
        values.setComments(comment);
        fileSystem.updateFinderAttributes(file, values);
    } catch (const std::exception &error) {
        LOG_CHANGE_SET_ERROR("failed to update finder attributes. file={} error={}", file,
                             error.what());
        if (edits.commentEdited)
            addFailure(failures, "The Finder comment", error.what());
    }
}

std::optional<Path> moveToNewName(const Edits &edits, const Path &file, Failures &failures) {
    if (!edits.newName)
        return std::nullopt;
    const std::string &name = *edits.newName;
    const auto refused = [&](const platform::Error &error) {
        LOG_CHANGE_SET_ERROR("unable to move file. error={}", error.localizedDescription());
        addFailure(failures, fmt::format("The new name \"{}\"", name),
                   error.localizedDescription());
        return std::nullopt;
    };
    if (!isValidName(name))
        return refused(platform::Error::invalidArgument());
    const Path destination = file.parent().child(name);
    if (const auto error = file.fileSystem->move(file, destination))
        return refused(*error);
    return destination;
}

} // namespace

std::shared_ptr<PathState> PathState::withPath(const Path &path) {
    auto attrs = path.fileSystem->allAttributes(path);
    if (!attrs)
        return nullptr;
    // The version is read before the attached comment.
    ForkTexts texts = readForkTexts(attrs);
    return std::shared_ptr<PathState>(new PathState(
        path, std::move(attrs), std::move(texts.version), std::move(texts.attachedComment)));
}

PathState::PathState(const Path &path, std::shared_ptr<const FullAttributeView> attrs,
                     std::optional<std::string> version, std::optional<std::string> attachedComment)
    : m_attrs(std::move(attrs)), m_icon(m_attrs->icon()), m_name(path.name()),
      m_kind(m_attrs->kind().value_or("Unknown File Type")), m_tags(m_attrs->tags()),
      m_location(path.parent()), m_isExtensionHidden(m_attrs->isExtensionHidden()),
      m_isNameLocked(m_attrs->isNameLocked()), m_isFileLocked(m_attrs->isLocked()),
      m_isFileInvisible(m_attrs->isInvisible()), m_isStationary(m_attrs->isStationary()),
      m_isAlias(m_attrs->isAlias()), m_isPackage(m_attrs->isPackage()),
      m_total(m_attrs->totalSize()), m_data(dataSizeGivenTotal(*m_attrs, m_total)),
      m_resource(m_attrs->resourceSize()), m_created(m_attrs->creationDate()),
      m_modified(m_attrs->lastModifiedDate()), m_accessed(m_attrs->lastAccessedDate()),
      m_lastBackup(m_attrs->lastBackupDate()), m_owner(m_attrs->owner()), m_group(m_attrs->group()),
      m_access(m_attrs->permissions()), m_creator(m_attrs->creatorCode()),
      m_type(m_attrs->typeCode()),
      // Linux has no Spotlight: the Finder comment is the one the attribute view reads.
      m_finderComment(m_attrs->comments()), m_attachedComment(std::move(attachedComment)),
      m_version(std::move(version)) {}

bool PathState::changed() const {
    return m_icon.changed() || m_name.changed() || m_tags.changed() ||
           m_isExtensionHidden.changed() || m_isNameLocked.changed() || m_isFileLocked.changed() ||
           m_isFileInvisible.changed() || m_isStationary.changed() || m_created.changed() ||
           m_modified.changed() || m_accessed.changed() || m_lastBackup.changed() ||
           m_creator.changed() || m_type.changed() || m_finderComment.changed() ||
           m_attachedComment.changed() || m_access.changed() || m_owner.changed() ||
           m_group.changed();
}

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

std::vector<std::string> PathState::unwrittenEdits() const {
    const std::pair<bool, const char *> edits[] = {
        {m_isExtensionHidden.changed(), "the extension-hidden flag"},
        {m_isNameLocked.changed(), "the name-locked flag"},
        {m_isFileLocked.changed(), "the locked flag"},
        {m_isStationary.changed(), "the stationery flag"},
        {m_tags.changed(), "the tags"},
        {m_creator.changed(), "the creator code"},
        {m_type.changed(), "the type code"},
        {m_lastBackup.changed(), "the last backup date"},
        {m_attachedComment.changed(), "the attached comment"},
        {m_owner.changed(), "the owner"},
        {m_group.changed(), "the group"},
    };
    std::vector<std::string> unwritten;
    for (const auto &[edited, name] : edits)
        if (edited)
            unwritten.emplace_back(name);
    return unwritten;
}

ApplyChanges::ChangeSet PathState::generateChangeSet() const {
    Edits edits{
        .created = m_created.value,
        .modified = m_modified.value,
        .accessed = m_accessed.value,
        .isInvisible = m_isFileInvisible.value,
        .owner = m_owner.value,
        .group = m_group.value,
        .access = m_access.value,
        .finderComment = m_finderComment.value,
        .newName = m_name.changed() ? std::make_optional(m_name.value.value_or("")) : std::nullopt,
        .creationEdited = m_created.changed(),
        .basicEdited = m_created.changed() || m_modified.changed() || m_accessed.changed() ||
                       m_isFileInvisible.changed(),
        .accessEdited = m_access.changed(),
        .commentEdited = m_finderComment.changed(),
        .unwritten = unwrittenEdits(),
    };
    return [edits = std::move(edits)](const Path &file) {
        ChangeSetResult result;
        result.unwritten = edits.unwritten;
        writeBasicAttributes(edits, file, result.failures);
        // The comment is an attribute only a writer of the file may set, so when the
        // rights take the owner's write access away it is written while it still can be.
        if (edits.access && !edits.access->contains(FilePermissions::ownerWrite())) {
            writeFinderAttributes(edits, file, result.failures);
            writePosixAttributes(edits, file, result.failures);
        } else {
            writePosixAttributes(edits, file, result.failures);
            writeFinderAttributes(edits, file, result.failures);
        }
        result.newPath = moveToNewName(edits, file, result.failures);
        return result;
    };
}
