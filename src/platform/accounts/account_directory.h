#pragma once

// The machine's account directory: the names of its user and group records. On Linux
// the account database through NSS stands in for the local directory nodes.

#include <string>
#include <vector>

namespace platform {

class AccountDirectory {
public:
    virtual ~AccountDirectory() = default;

    /// The record names of all user accounts, in the directory's order, read anew on
    /// every call. Throws `Error` when the directory cannot be read.
    virtual std::vector<std::string> userNames() const = 0;
    /// The same for groups.
    virtual std::vector<std::string> groupNames() const = 0;
};

/// The system's account database (setpwent/getpwent_r, setgrent/getgrent_r).
/// Thread-safe; records without a name are skipped.
const AccountDirectory &systemAccountDirectory();

} // namespace platform
