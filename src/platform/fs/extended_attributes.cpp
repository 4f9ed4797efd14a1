/*
 * Reads, writes and removes extended attributes in the "user." namespace, with callers giving
 * names without that prefix. `targetOf` checks the path and name and adds the prefix before any
 * call that takes a name. The reading functions answer nullopt on failure, while `setValue` and
 * `remove` throw a POSIX error.
 */
#include "platform/fs/extended_attributes.h"

#include "platform/error.h"
#include "platform/fs/probe_and_read.h"

#include <sys/xattr.h>

#include <cerrno>

namespace platform::extended_attributes {
namespace {

// A value that keeps growing faster than it can be read is given up on.
constexpr int readAttempts = 3;

/// The path and on-disk name as the calls take them; absent when either holds a NUL,
/// which would make the call act on a shorter path or name than the one given.
struct Target {
    std::string path;
    std::string name;
};

std::optional<Target> targetOf(const std::string &path, const std::string &name) {
    if (path.find('\0') != std::string::npos || name.find('\0') != std::string::npos)
        return std::nullopt;
    return Target{path, diskName(name)};
}

// Leaves `errno` as the call set it, which `value` relies on to tell ERANGE from other failures. A
// size of 0 asks for the value's length alone.
ssize_t get(const Target &target, FinalLink link, char *buffer, size_t size) {
    return link == FinalLink::followed
               ? ::getxattr(target.path.c_str(), target.name.c_str(), buffer, size)
               : ::lgetxattr(target.path.c_str(), target.name.c_str(), buffer, size);
}

} // namespace

namespace {
constexpr std::string_view platformNamespace = "user.";
} // namespace

// Adds the prefix without looking for one: "tag" gives "user.tag", and "user.tag" gives
// "user.user.tag".
std::string diskName(std::string_view name) {
    return std::string(platformNamespace).append(name);
}

bool isPlatformDiskName(std::string_view diskName) {
    return diskName.starts_with(platformNamespace);
}

// False is the firm answer, true only a maybe: a failed call gives -1 and so true, and the listed
// size also covers attributes outside "user.".
bool mayHaveAny(const std::string &path, FinalLink link) {
    if (path.find('\0') != std::string::npos)
        return false;
    const ssize_t size = link == FinalLink::followed ? ::listxattr(path.c_str(), nullptr, 0)
                                                     : ::llistxattr(path.c_str(), nullptr, 0);
    return size != 0;
}

std::optional<QByteArray> value(const std::string &path, const std::string &name, FinalLink link) {
    const auto target = targetOf(path, name);
    if (!target)
        return std::nullopt;
    // ERANGE means the value outgrew the buffer between sizing and reading, so the read starts
    // over with an empty array; other errors end it at once.
    for (int attempt = 0; attempt < readAttempts; ++attempt) {
        QByteArray value;
        const ssize_t read = probeAndRead(
            [&](char *buffer, size_t size) { return get(*target, link, buffer, size); }, value);
        if (read >= 0)
            return value;
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

// An empty value gives 0, distinct from the nullopt of a missing attribute or a failed call.
std::optional<std::int64_t> valueSize(const std::string &path, const std::string &name,
                                      FinalLink link) {
    const auto target = targetOf(path, name);
    if (!target)
        return std::nullopt;
    const ssize_t size = get(*target, link, nullptr, 0);
    if (size < 0)
        return std::nullopt;
    return static_cast<std::int64_t>(size);
}

// Flags of 0 create the attribute or replace its value. The call follows a final link, as `remove`
// does, so both act on the link's target.
void setValue(const std::string &path, const std::string &name, const QByteArray &value) {
    const auto target = targetOf(path, name);
    if (!target)
        throw Error::posix(EINVAL);
    if (::setxattr(target->path.c_str(), target->name.c_str(), value.constData(),
                   static_cast<size_t>(value.size()), 0) < 0)
        throw Error::posix(errno);
}

// Removing an attribute that is not there throws too, with ENODATA.
void remove(const std::string &path, const std::string &name) {
    const auto target = targetOf(path, name);
    if (!target)
        throw Error::posix(EINVAL);
    if (::removexattr(target->path.c_str(), target->name.c_str()) < 0)
        throw Error::posix(errno);
}

} // namespace platform::extended_attributes
