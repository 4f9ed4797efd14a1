#pragma once

#include "platform/error.h"
#include "utilities/path.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class BasicAttributeView;
class PosixFileAttributeView;
class AppleAttributeView;
class FullAttributeView;

/// Every operation the program makes on files, in the order callers rely on.
/// Reads answer empty on failure, copy and move answer an optional error, the
/// updates and folder creation throw platform::Error. All are synchronous and
/// may be called from any thread.
class FileSystem {
public:
    virtual ~FileSystem() = default;

    virtual std::string separator() const = 0;
    /// An item exists there; a final link is followed, so a dangling link does not exist.
    virtual bool exists(const Path &path) const = 0;
    /// Creates an empty file; success or failure is not reported.
    virtual void createFile(const Path &path) const = 0;
    /// Creates the folder and any missing parents.
    virtual void createDirectory(const Path &path) const = 0;
    /// An existing folder, or a link leading to one.
    virtual bool isDirectory(const Path &path) const = 0;
    virtual std::shared_ptr<const BasicAttributeView> basicAttributes(const Path &path) const = 0;
    virtual std::shared_ptr<const PosixFileAttributeView>
    posixAttributes(const Path &path) const = 0;
    virtual std::shared_ptr<const AppleAttributeView> finderAttributes(const Path &path) const = 0;
    virtual std::shared_ptr<const FullAttributeView> allAttributes(const Path &path) const = 0;
    /// The name of the volume holding an existing item.
    virtual std::optional<std::string> volumeName(const Path &path) const = 0;
    /// Never replaces an existing destination; a failure leaves no partial target.
    virtual std::optional<platform::Error> copy(const Path &from, const Path &to) const = 0;
    /// Never replaces an existing destination; across devices the source goes only
    /// after the whole copy succeeded.
    virtual std::optional<platform::Error> move(const Path &from, const Path &to) const = 0;
    virtual void updateBasicAttributes(const Path &path,
                                       const BasicAttributeView &values) const = 0;
    virtual void updatePosixAttributes(const Path &path,
                                       const PosixFileAttributeView &values) const = 0;
    virtual void updateFinderAttributes(const Path &path,
                                        const AppleAttributeView &values) const = 0;
    /// The folder's direct children in the order the file system gives, or empty
    /// when it is no folder (silently) or cannot be listed (logged).
    virtual std::optional<std::vector<Path>> contentsOf(const Path &directory) const = 0;
};

/// The process-wide file system.
class FileSystems {
public:
    FileSystems() = delete;
    /// The one default instance with separator "/", made on first use (thread-safe).
    static const std::shared_ptr<FileSystem> &defaultFileSystem();
};

/// A path on the default file system for a local file-system path.
Path makePath(const std::string &fsPath);
