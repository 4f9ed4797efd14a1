#include "platform/fs/mount_table.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>

namespace platform {
namespace {

bool isOctalDigit(char c, char highest = '7') {
    return c >= '0' && c <= highest;
}

// The mount table writes space, tab, newline and backslash as "\ooo" octal escapes.
std::string decodeMountField(const std::string &field) {
    std::string decoded;
    for (size_t i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size() && isOctalDigit(field[i + 1], '3') &&
            isOctalDigit(field[i + 2]) && isOctalDigit(field[i + 3])) {
            decoded += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 +
                                         (field[i + 3] - '0'));
            i += 3;
        } else {
            decoded += field[i];
        }
    }
    return decoded;
}

std::vector<Mount> parseMountTable(const std::string &mountInfoFile) {
    std::ifstream table(mountInfoFile);
    std::vector<Mount> mounts;
    std::string line;
    while (std::getline(table, line)) {
        // id parent major:minor root mount-point options [optional...] - type source ...
        std::istringstream fields(line);
        std::string id, parent, field;
        Mount mount;
        if (!(fields >> id >> parent >> mount.device >> mount.root >> mount.mountPoint))
            continue;
        std::string mountOptions, superOptions;
        fields >> mountOptions;
        while (fields >> field && field != "-") {
        }
        if (field != "-" || !(fields >> mount.type))
            continue;
        fields >> mount.source >> superOptions;
        mount.options = superOptions.empty() ? mountOptions : mountOptions + ',' + superOptions;
        for (std::string *text :
             {&mount.root, &mount.mountPoint, &mount.type, &mount.source, &mount.options})
            *text = decodeMountField(*text);
        mounts.push_back(std::move(mount));
    }
    return mounts;
}

// The process's table and the count of its changes. The kernel marks a mount or unmount
// on a descriptor kept open for that, and each mark shows to one poll only, so this one
// descriptor serves every reader: the table here, and the callers that keep what they
// found per count.
class ProcessMountWatch {
public:
    uint64_t generation() {
        std::lock_guard lock(m_mutex);
        return currentGeneration();
    }

    // Read again only after a change: a list window asks for a volume name per row.
    std::vector<Mount> mounts() {
        std::lock_guard lock(m_mutex);
        const uint64_t now = currentGeneration();
        if (!m_mounts || m_mountsGeneration != now) {
            m_mounts = parseMountTable(processMountTable);
            m_mountsGeneration = now;
        }
        return *m_mounts;
    }

private:
    // Without a watch every look counts as a change.
    uint64_t currentGeneration() {
        pollfd event{m_watch, POLLPRI, 0};
        if (m_watch < 0 || ::poll(&event, 1, 0) > 0)
            ++m_generation;
        return m_generation;
    }

    std::mutex m_mutex;
    const int m_watch = ::open(processMountTable, O_RDONLY | O_CLOEXEC);
    uint64_t m_generation = 0;
    std::optional<std::vector<Mount>> m_mounts;
    uint64_t m_mountsGeneration = 0;
};

ProcessMountWatch &processMountWatch() {
    static ProcessMountWatch watch;
    return watch;
}

} // namespace

std::vector<Mount> readMountTable(const std::string &mountInfoFile) {
    if (mountInfoFile == processMountTable)
        return processMountWatch().mounts();
    return parseMountTable(mountInfoFile);
}

std::vector<Mount> readFileSystemsTable(const std::string &fstabFile) {
    std::ifstream table(fstabFile);
    std::vector<Mount> entries;
    std::string line;
    while (std::getline(table, line)) {
        // source mount-point type options [dump [pass]]
        std::istringstream fields(line);
        Mount entry;
        if (!(fields >> entry.source) || entry.source.starts_with('#') ||
            !(fields >> entry.mountPoint >> entry.type >> entry.options))
            continue;
        for (std::string *text : {&entry.source, &entry.mountPoint, &entry.type, &entry.options})
            *text = decodeMountField(*text);
        entries.push_back(std::move(entry));
    }
    return entries;
}

uint64_t processMountTableGeneration() {
    return processMountWatch().generation();
}

bool hasMountOption(const std::string &options, const std::string &option) {
    std::istringstream list(options);
    std::string each;
    while (std::getline(list, each, ','))
        if (each == option)
            return true;
    return false;
}

bool isWithinFolder(const std::string &folder, const std::string &path) {
    if (folder == "/")
        return path.starts_with('/');
    return path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/');
}

} // namespace platform
