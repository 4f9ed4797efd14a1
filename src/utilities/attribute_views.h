#pragma once

// Read-only views of a file's attributes. A view answers from the snapshot taken when
// it was made, except where a member says it reads anew. Views are immutable and may
// be read on any thread.

#include "models/file_permissions.h"
#include "models/file_size.h"
#include "models/finder_tag.h"
#include "platform/date.h"
#include "platform/ui/image.h"

#include <QByteArray>

#include <optional>
#include <stop_token>
#include <string>
#include <unordered_set>

/// The 32-byte Finder information: type and creator codes, Finder flags.
inline constexpr const char *FinderInfoAttributeName = "com.apple.FinderInfo";
/// The Finder comment, a property list whose root is a string.
inline constexpr const char *FinderCommentPropertyName = "com.apple.metadata:kMDItemFinderComment";

/// Base of every attribute view; no requirements of its own.
class FileAttributeView {
public:
    using Date = platform::Date;

    virtual ~FileAttributeView() = default;
};

/// Dates, kind flags and sizes.
class BasicAttributeView : public virtual FileAttributeView {
public:
    virtual Date creationDate() const = 0;
    virtual Date lastModifiedDate() const = 0;
    virtual Date lastAccessedDate() const = 0;
    virtual bool isDirectory() const = 0;
    virtual bool isSymbolicLink() const = 0;
    virtual bool isRegularFile() const = 0;
    /// Neither folder, link nor regular file (pipes, sockets, devices).
    virtual bool isOther() const = 0;
    virtual bool isInvisible() const = 0;
    /// Data plus resource fork for a file; a folder's tree walked anew on every call,
    /// undetermined when `stop` is requested before the walk ends.
    virtual FileSize totalSize(std::stop_token stop = {}) const = 0;
    /// A regular file's data fork; anything else answers its total size.
    virtual FileSize dataSize() const = 0;
    /// Absent unless a regular file has a resource fork.
    virtual std::optional<FileSize> resourceSize() const = 0;
};

/// The view's data size when its total is already at hand: only a regular file's differs
/// from the total, so a folder's tree is not walked a second time for the same sum.
inline FileSize dataSizeGivenTotal(const BasicAttributeView &view, const FileSize &total) {
    return view.isRegularFile() ? view.dataSize() : total;
}

/// Owner, group and the six read and write bits.
class PosixFileAttributeView : public virtual FileAttributeView {
public:
    virtual std::string owner() const = 0;
    virtual std::string group() const = 0;
    virtual FilePermissions permissions() const = 0;
};

/// What the Finder knows of a file.
class AppleAttributeView : public virtual FileAttributeView {
public:
    /// Read anew; absent unless the comment attribute holds a property-list string.
    virtual std::optional<std::string> comments() const = 0;
    /// Read anew from the Finder information's stationery flag.
    virtual bool isStationary() const = 0;
    /// Read anew; always some image.
    virtual platform::Image icon() const = 0;
    virtual std::optional<std::string> creatorCode() const = 0;
    virtual std::optional<std::string> typeCode() const = 0;
    /// The file's tag names that are Finder labels, with the labels' colours (read anew).
    virtual std::unordered_set<FinderTag> tags() const = 0;
    virtual std::optional<std::string> kind() const = 0;
    virtual bool isLocked() const = 0;
    virtual bool isNameLocked() const = 0;
    virtual bool isExtensionHidden() const = 0;
    virtual bool isAlias() const = 0;
    virtual bool isPackage() const = 0;
    virtual std::optional<Date> lastBackupDate() const = 0;
    /// Read anew: the attribute can be read whole.
    virtual bool hasExtendedAttribute(const std::string &named) const = 0;
    /// Read anew: the attribute's bytes, absent on any failure.
    virtual std::optional<QByteArray> extendedAttribute(const std::string &named) const = 0;
};

/// The three views joined.
class FullAttributeView : public BasicAttributeView,
                          public PosixFileAttributeView,
                          public AppleAttributeView {};
