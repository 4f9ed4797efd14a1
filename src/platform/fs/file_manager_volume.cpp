#include "platform/fs/file_manager.h"

#include "platform/fs/mount_table.h"

#include <QString>

#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <utility>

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

// The names found per mount and device, forgotten when the mount table changes; the
// table is asked at most every few milliseconds, as rows are built by the thousand.
class VolumeNames {
public:
    using Key = std::pair<uint64_t, dev_t>;

    std::optional<std::optional<std::string>> find(const Key &key) {
        std::lock_guard lock(m_mutex);
        forgetAfterChange();
        const auto found = m_names.find(key);
        if (found == m_names.end())
            return std::nullopt;
        return found->second;
    }

    void remember(const Key &key, const std::optional<std::string> &name) {
        std::lock_guard lock(m_mutex);
        m_names.emplace(key, name);
    }

private:
    void forgetAfterChange() {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastAsked < std::chrono::milliseconds(20))
            return;
        m_lastAsked = now;
        pollfd event{m_watch, POLLPRI, 0};
        if (m_watch < 0 || ::poll(&event, 1, 0) > 0)
            m_names.clear();
    }

    std::mutex m_mutex;
    const int m_watch = ::open(processMountTable, O_RDONLY | O_CLOEXEC);
    std::chrono::steady_clock::time_point m_lastAsked{};
    std::map<Key, std::optional<std::string>> m_names;
};

std::string validUtf8(const std::string &text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

} // namespace

std::optional<std::string> volumeName(const std::string &path) {
    // Every item of one mount and device has one name: it is found once, and found anew
    // only after the mount table changed.
    struct statx item {};
    if (path.find('\0') != std::string::npos ||
        ::statx(AT_FDCWD, path.c_str(), AT_STATX_SYNC_AS_STAT, STATX_TYPE | STATX_MNT_ID, &item) !=
            0)
        return std::nullopt;
    if (!(item.stx_mask & STATX_MNT_ID))
        return volumeName(path, processMountTable, "/dev/disk/by-label");
    const std::pair<uint64_t, dev_t> key{item.stx_mnt_id,
                                         makedev(item.stx_dev_major, item.stx_dev_minor)};
    static VolumeNames names;
    if (auto known = names.find(key))
        return *known;
    std::optional<std::string> name = volumeName(path, processMountTable, "/dev/disk/by-label");
    names.remember(key, name);
    return name;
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
