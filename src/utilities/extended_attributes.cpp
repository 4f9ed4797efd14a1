#include "utilities/extended_attributes.h"

#include "platform/error.h"
#include "utilities/path.h"

#include <sys/types.h>
#include <sys/xattr.h>

#include <cerrno>

namespace {

// Linux keeps unprivileged attributes in the "user." namespace only.
constexpr std::string_view diskNamespace = "user.";

// A NUL inside either text would make the call act on a shorter path or name than the
// caller gave, so such a URL or name has no file-system form and the call fails.
bool hasNul(const std::string &text) {
    return text.find('\0') != std::string::npos;
}

struct Target {
    std::string path;
    std::string name;
};

std::optional<Target> targetFor(const QUrl &url, const std::string &name) {
    Target target{Path{nullptr, url}.fsPath(), std::string(diskNamespace) + name};
    if (hasNul(target.path) || hasNul(target.name))
        return std::nullopt;
    return target;
}

} // namespace

std::optional<QByteArray> extendedAttribute(const QUrl &url, const std::string &name) {
    auto target = targetFor(url, name);
    if (!target)
        return std::nullopt;
    ssize_t size = ::getxattr(target->path.c_str(), target->name.c_str(), nullptr, 0);
    if (size < 0)
        return std::nullopt;
    QByteArray value(static_cast<qsizetype>(size), '\0');
    // A value that grew since the probe fails with ERANGE; one that shrank is still read
    // at the probed length, as the buffer was zero-filled.
    if (::getxattr(target->path.c_str(), target->name.c_str(), value.data(),
                   static_cast<size_t>(value.size())) < 0)
        return std::nullopt;
    return value;
}

void setExtendedAttribute(const QUrl &url, const QByteArray &data, const std::string &name) {
    auto target = targetFor(url, name);
    if (!target)
        throw platform::Error::posix(EINVAL);
    if (::setxattr(target->path.c_str(), target->name.c_str(), data.constData(),
                   static_cast<size_t>(data.size()), 0) < 0)
        throw platform::Error::posix(errno);
}

void removeExtendedAttribute(const QUrl &url, const std::string &name) {
    auto target = targetFor(url, name);
    if (!target)
        throw platform::Error::posix(EINVAL);
    if (::removexattr(target->path.c_str(), target->name.c_str()) < 0)
        throw platform::Error::posix(errno);
}
