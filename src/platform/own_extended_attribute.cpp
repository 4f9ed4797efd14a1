#include "platform/own_extended_attribute.h"

#include "platform/attribute_value.h"

#include <sys/xattr.h>

#include <cerrno>

namespace platform {
namespace {

std::string diskName(const std::string &name) {
    return "user." + name;
}

// A NUL would make the call act on a shorter path or name than the one given.
bool hasNul(const std::string &text) {
    return text.find('\0') != std::string::npos;
}

} // namespace

std::optional<QByteArray> ownExtendedAttribute(const std::string &path, const std::string &name) {
    if (hasNul(path) || hasNul(name))
        return std::nullopt;
    const std::string onDisk = diskName(name);
    // Retried when the value grows between the probe and the read.
    for (int attempt = 0; attempt < 3; ++attempt) {
        QByteArray value;
        const ssize_t read = probeAndRead(
            [&](char *buffer, size_t size) {
                return ::lgetxattr(path.c_str(), onDisk.c_str(), buffer, size);
            },
            value);
        if (read >= 0)
            return value;
        if (errno != ERANGE)
            return std::nullopt;
    }
    return std::nullopt;
}

std::optional<std::int64_t> ownExtendedAttributeSize(const std::string &path,
                                                     const std::string &name) {
    if (hasNul(path) || hasNul(name))
        return std::nullopt;
    const ssize_t size = ::lgetxattr(path.c_str(), diskName(name).c_str(), nullptr, 0);
    if (size < 0)
        return std::nullopt;
    return static_cast<std::int64_t>(size);
}

} // namespace platform
