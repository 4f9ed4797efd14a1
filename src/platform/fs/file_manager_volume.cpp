#include "platform/fs/file_manager.h"

#include "platform/fs/mount_table.h"

#include <QString>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>

namespace platform::file_manager {
namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// udev names label links with "\xHH" for every byte that is unsafe in a file name.
std::string decodeLabel(const std::string &name) {
    std::string decoded;
    for (size_t i = 0; i < name.size(); ++i) {
        int high = i + 3 < name.size() && name[i] == '\\' && name[i + 1] == 'x'
                       ? hexDigit(name[i + 2])
                       : -1;
        int low = high >= 0 ? hexDigit(name[i + 3]) : -1;
        if (low >= 0) {
            decoded += static_cast<char>(high * 16 + low);
            i += 3;
        } else {
            decoded += name[i];
        }
    }
    return decoded;
}

// The innermost mount holding `resolvedPath`; of two at one place the later one, which
// hides the earlier.
std::optional<Mount> mountHolding(const std::string &resolvedPath,
                                  const std::string &mountInfoFile) {
    std::optional<Mount> best;
    for (Mount &mount : readMountTable(mountInfoFile)) {
        if (!isWithinFolder(mount.mountPoint, resolvedPath))
            continue;
        if (!best || mount.mountPoint.size() >= best->mountPoint.size())
            best = std::move(mount);
    }
    return best;
}

std::optional<std::string> labelOf(const std::set<dev_t> &devices, const std::string &labelFolder) {
    std::unique_ptr<DIR, int (*)(DIR *)> folder(::opendir(labelFolder.c_str()), ::closedir);
    if (!folder)
        return std::nullopt;
    while (const dirent *entry = ::readdir(folder.get())) {
        if (entry->d_name[0] == '.')
            continue;
        struct stat node;
        std::string link = labelFolder + "/" + entry->d_name;
        if (::stat(link.c_str(), &node) == 0 && S_ISBLK(node.st_mode) &&
            devices.count(node.st_rdev))
            return decodeLabel(entry->d_name);
    }
    return std::nullopt;
}

std::string validUtf8(const std::string &text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

} // namespace

std::optional<std::string> volumeName(const std::string &path) {
    return volumeName(path, processMountTable, "/dev/disk/by-label");
}

std::optional<std::string> volumeName(const std::string &path, const std::string &mountInfoFile,
                                      const std::string &labelFolder) {
    struct stat item;
    std::unique_ptr<char, void (*)(void *)> resolved(::realpath(path.c_str(), nullptr), std::free);
    if (!resolved || ::stat(resolved.get(), &item) != 0)
        return std::nullopt;
    std::optional<Mount> mount = mountHolding(resolved.get(), mountInfoFile);

    // The item's own device, and the mount's source device, for file systems such as
    // btrfs whose items report an anonymous device number.
    std::set<dev_t> devices{item.st_dev};
    struct stat source;
    if (mount && mount->source.starts_with('/') && ::stat(mount->source.c_str(), &source) == 0 &&
        S_ISBLK(source.st_mode))
        devices.insert(source.st_rdev);
    if (std::optional<std::string> label = labelOf(devices, labelFolder))
        return validUtf8(*label);

    if (!mount || mount->mountPoint == "/")
        return std::nullopt;
    return validUtf8(mount->mountPoint.substr(mount->mountPoint.rfind('/') + 1));
}

} // namespace platform::file_manager
