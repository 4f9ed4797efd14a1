#include "platform/fs/file_manager.h"

#include "platform/fs/mount_table.h"

#include <QString>

#include <dirent.h>
#include <fcntl.h>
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
        // stat follows the link to the device node; st_rdev is the device that node stands for,
        // while st_dev would be the file system the node lies on.
        if (::stat(link.c_str(), &node) == 0 && S_ISBLK(node.st_mode) &&
            devices.count(node.st_rdev))
            return decodeLabel(entry->d_name);
    }
    return std::nullopt;
}

// The names found per mount and device, forgotten when the mount table changes; its
// change count is asked at most every few milliseconds, as rows are built by the
// thousand.
class VolumeNames {
public:
    using Key = std::pair<uint64_t, dev_t>;

    struct Found {
        std::optional<std::optional<std::string>> name;
        /// The table's change count the name was or is to be found under.
        uint64_t generation;
    };

    Found find(const Key &key) {
        std::lock_guard lock(m_mutex);
        forgetAfterChange();
        const auto found = m_names.find(key);
        if (found == m_names.end())
            return {std::nullopt, m_generation};
        return {found->second, m_generation};
    }

    /// Kept only while the table is the one it was found from, so that a name found
    /// just before a change does not outlive it.
    void remember(const Key &key, const std::optional<std::string> &name, uint64_t generation) {
        std::lock_guard lock(m_mutex);
        if (generation == m_generation)
            m_names.emplace(key, name);
    }

private:
    void forgetAfterChange() {
        const auto now = std::chrono::steady_clock::now();
        if (now - m_lastAsked < std::chrono::milliseconds(20))
            return;
        m_lastAsked = now;
        if (const uint64_t generation = processMountTableGeneration(); generation != m_generation) {
            m_generation = generation;
            m_names.clear();
        }
    }

    std::mutex m_mutex;
    std::chrono::steady_clock::time_point m_lastAsked{};
    uint64_t m_generation = processMountTableGeneration();
    std::map<Key, std::optional<std::string>> m_names;
};

// The round trip through QString replaces malformed bytes, since labels and mount points may hold
// any bytes.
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
    const VolumeNames::Found known = names.find(key);
    if (known.name)
        return *known.name;
    std::optional<std::string> name = volumeName(path, processMountTable, "/dev/disk/by-label");
    names.remember(key, name, known.generation);
    return name;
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
