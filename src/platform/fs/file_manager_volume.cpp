/*
 * Finds a name for the volume that holds a path. The path is resolved first, because the mount
 * table is matched by its text, and the innermost mount gives a source device. The label links are
 * then searched for that device or the item's own, and a label found there wins over the last part
 * of the mount point. An unlabelled volume mounted at "/" has no name. Nothing is cached, so each
 * call reads the table and the label folder afresh.
 */
#include "platform/fs/file_manager.h"

#include <QString>

#include <dirent.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>

namespace platform::file_manager {
namespace {

struct Mount {
    std::string mountPoint;
    std::string source;
};

// The result is -1 for a character that is no hex digit, which keeps it apart from the digit 0.
int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The mount table writes space, tab, newline and backslash as "\ooo" octal escapes.
std::string decodeMountField(const std::string &field) {
    std::string decoded;
    for (size_t i = 0; i < field.size(); ++i) {
        // The first digit stops at 3 so that the value fits a byte ("\377" is 255). "\040" gives 0
        // * 64 + 4 * 8 + 0 = 32, a space. A backslash that starts no full escape is kept as it
        // stands.
        if (field[i] == '\\' && i + 3 < field.size() && field[i + 1] >= '0' &&
            field[i + 1] <= '3' && field[i + 2] >= '0' && field[i + 2] <= '7' &&
            field[i + 3] >= '0' && field[i + 3] <= '7') {
            decoded += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                         (field[i + 3] - '0'));
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

// udev names label links with "\xHH" for every byte that is unsafe in a file name.
std::string decodeLabel(const std::string &name) {
    std::string decoded;
    for (size_t i = 0; i < name.size(); ++i) {
        // The bound covers both digits, so a cut-off escape at the end is copied unchanged. "\x20"
        // gives 2 * 16 + 0 = 32, a space.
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

// Matches whole components: "/mnt/a" holds "/mnt/a" and "/mnt/a/b" but not "/mnt/ab". The root
// needs its own case, as the character after its slash is not another slash.
bool isPathPrefix(const std::string &prefix, const std::string &path) {
    if (prefix == "/")
        return true;
    return path.compare(0, prefix.size(), prefix) == 0 &&
           (path.size() == prefix.size() || path[prefix.size()] == '/');
}

// The innermost mount holding `resolvedPath`; of two at one place the later one, which
// hides the earlier.
std::optional<Mount> mountHolding(const std::string &resolvedPath,
                                  const std::string &mountInfoFile) {
    std::ifstream table(mountInfoFile);
    std::optional<Mount> best;
    std::string line;
    while (std::getline(table, line)) {
        // id parent major:minor root mount-point options [optional...] - type source ...
        std::istringstream fields(line);
        std::string id, parent, device, root, mountPoint, field;
        if (!(fields >> id >> parent >> device >> root >> mountPoint))
            continue;
        // The number of optional fields varies, so only the "-" tells where the type and source
        // begin.
        while (fields >> field && field != "-") {
        }
        std::string type, source;
        fields >> type >> source;
        mountPoint = decodeMountField(mountPoint);
        if (!isPathPrefix(mountPoint, resolvedPath))
            continue;
        // Each candidate is a prefix of the same path, so the longer one is the deeper.
        if (!best || mountPoint.size() >= best->mountPoint.size())
            best = Mount{mountPoint, decodeMountField(source)};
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
        // stat follows the link to the device node; st_rdev is the device that node stands for,
        // while st_dev would be the file system the node lies on.
        if (::stat(link.c_str(), &node) == 0 && S_ISBLK(node.st_mode) &&
            devices.count(node.st_rdev))
            return decodeLabel(entry->d_name);
    }
    return std::nullopt;
}

// The round trip through QString replaces malformed bytes, since labels and mount points may hold
// any bytes.
std::string validUtf8(const std::string &text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

} // namespace

std::optional<std::string> volumeName(const std::string &path) {
    return volumeName(path, "/proc/self/mountinfo", "/dev/disk/by-label");
}

std::optional<std::string> volumeName(const std::string &path, const std::string &mountInfoFile,
                                      const std::string &labelFolder) {
    struct stat item;
    // realpath allocates the result with malloc, hence free as the deleter. It fails for a path
    // that does not exist.
    std::unique_ptr<char, void (*)(void *)> resolved(::realpath(path.c_str(), nullptr), std::free);
    if (!resolved || ::stat(resolved.get(), &item) != 0)
        return std::nullopt;
    std::optional<Mount> mount = mountHolding(resolved.get(), mountInfoFile);

    // The item's own device, and the mount's source device, for file systems such as
    // btrfs whose items report an anonymous device number.
    std::set<dev_t> devices{item.st_dev};
    struct stat source;
    // A source such as "tmpfs" is no path; without the slash test it would be looked up in the
    // working directory.
    if (mount && mount->source.starts_with('/') && ::stat(mount->source.c_str(), &source) == 0 &&
        S_ISBLK(source.st_mode))
        devices.insert(source.st_rdev);
    if (std::optional<std::string> label = labelOf(devices, labelFolder))
        return validUtf8(*label);

    if (!mount || mount->mountPoint == "/")
        return std::nullopt;
    // For "/media/usb" the last slash is at 6, so the name starts at 7: "usb".
    return validUtf8(mount->mountPoint.substr(mount->mountPoint.rfind('/') + 1));
}

} // namespace platform::file_manager
