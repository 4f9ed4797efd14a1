/*
 * Answers ids with names through two process-wide caches, one for users and one for groups. A
 * request first drops names made stale by a changed account file, then searches the map, and only
 * on a miss queries the account database through a growing buffer.
 */
#include "platform/accounts/account_names.h"

#include "platform/accounts/account_lookup.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <chrono>
#include <mutex>
#include <optional>
#include <tuple>
#include <unordered_map>

namespace platform {
namespace {

// Names by id, forgotten when the file behind them changes. Where the database is not
// a local file, a name stays until the process ends.
class NameCache {
public:
    explicit NameCache(const char *accountFile) : m_accountFile(accountFile) {}

    template <typename Lookup> std::string nameOf(std::uint32_t id, Lookup lookup) {
        {
            // Held only for the map work, so a slow database lookup does not block threads asking
            // for names already cached.
            std::lock_guard lock(m_mutex);
            forgetAfterChange();
            if (const auto found = m_names.find(id); found != m_names.end())
                return found->second;
        }
        // An id without a name is cached as its number too, so 1234 gives "1234" without another
        // lookup.
        std::string name = lookup(id).value_or(std::to_string(id));
        std::lock_guard lock(m_mutex);
        // Two threads may have missed the same id at once; try_emplace keeps the first name stored
        // and both return it.
        return m_names.try_emplace(id, std::move(name)).first->second;
    }

private:
    using FileState = std::tuple<dev_t, ino_t, off_t, std::int64_t, long>;

    // Call with m_mutex held, as it changes the map and the state beside it.
    void forgetAfterChange() {
        const auto now = std::chrono::steady_clock::now();
        if (m_lastLooked && now - *m_lastLooked < std::chrono::seconds(1))
            return;
        m_lastLooked = now;
        struct stat status {};
        // A file that cannot be examined counts as the all-zero state, which is also the initial
        // one, so while it stays absent nothing is cleared.
        const FileState state = ::stat(m_accountFile, &status) == 0
                                    ? FileState{status.st_dev, status.st_ino, status.st_size,
                                                static_cast<std::int64_t>(status.st_mtim.tv_sec),
                                                status.st_mtim.tv_nsec}
                                    : FileState{};
        if (state != m_fileState)
            m_names.clear();
        m_fileState = state;
    }

    const char *const m_accountFile;
    std::mutex m_mutex;
    std::optional<std::chrono::steady_clock::time_point> m_lastLooked;
    FileState m_fileState{};
    std::unordered_map<std::uint32_t, std::string> m_names;
};

std::optional<std::string> lookUpUser(std::uint32_t uid) {
    return textWithGrowingBuffer([uid](char *buffer, size_t size, int &error) {
        struct passwd entry {};
        struct passwd *found = nullptr;
        error = ::getpwuid_r(uid, &entry, buffer, size, &found);
        // The name points into `buffer`; textWithGrowingBuffer copies it before that buffer is
        // freed.
        return found ? found->pw_name : nullptr;
    });
}

std::optional<std::string> lookUpGroup(std::uint32_t gid) {
    return textWithGrowingBuffer([gid](char *buffer, size_t size, int &error) {
        struct group entry {};
        struct group *found = nullptr;
        error = ::getgrgid_r(gid, &entry, buffer, size, &found);
        return found ? found->gr_name : nullptr;
    });
}

} // namespace

std::string userName(std::uint32_t uid) {
    static NameCache users("/etc/passwd");
    return users.nameOf(uid, lookUpUser);
}

std::string groupName(std::uint32_t gid) {
    static NameCache groups("/etc/group");
    return groups.nameOf(gid, lookUpGroup);
}

} // namespace platform
