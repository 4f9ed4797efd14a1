#include "platform/accounts/account_directory.h"

#include "platform/accounts/account_lookup.h"
#include "platform/error.h"

#include <grp.h>
#include <pwd.h>

#include <cerrno>
#include <mutex>

namespace platform {
namespace {

// The enumeration position of the account database is process-wide state.
std::mutex g_enumerationLock;

// Walks one database from its start. `next` is getpwent_r or getgrent_r: 0 for an
// entry, ENOENT at the end, ERANGE when the buffer is too small for the next entry
// (which is then read again, with a larger buffer up to accountBufferLimit), any
// other value an error.
template <typename Entry, typename Next, typename NameOf>
std::vector<std::string> enumerate(void (*open)(), void (*close)(), Next next, NameOf nameOf) {
    std::lock_guard lock(g_enumerationLock);
    open();
    std::vector<char> buffer(16384);
    std::vector<std::string> names;
    for (;;) {
        Entry entry{};
        Entry *found = nullptr;
        const int result = next(&entry, buffer.data(), buffer.size(), &found);
        if (result == ERANGE && buffer.size() < accountBufferLimit) {
            buffer.resize(buffer.size() * 2);
            continue;
        }
        if (result == ENOENT || (result == 0 && !found))
            break;
        if (result != 0) {
            close();
            throw Error::posix(result);
        }
        if (const char *name = nameOf(*found); name && name[0] != '\0')
            names.emplace_back(name);
    }
    close();
    return names;
}

class NssAccountDirectory final : public AccountDirectory {
public:
    std::vector<std::string> userNames() const override {
        return enumerate<passwd>(setpwent, endpwent, getpwent_r,
                                 [](const passwd &entry) { return entry.pw_name; });
    }

    std::vector<std::string> groupNames() const override {
        return enumerate<group>(setgrent, endgrent, getgrent_r,
                                [](const group &entry) { return entry.gr_name; });
    }
};

} // namespace

const AccountDirectory &systemAccountDirectory() {
    static const NssAccountDirectory directory;
    return directory;
}

} // namespace platform
