#pragma once

// The user and group names of the machine's account directory, for the owner and group
// pop-ups. Read anew on every call, synchronously on the caller's thread; nothing is
// cached.

#include "platform/accounts/account_directory.h"

#include <optional>
#include <string>
#include <vector>

/// The user record names in the directory's order, without those beginning with "_";
/// nothing (the failure logged) when the directory cannot be read.
std::optional<std::vector<std::string>>
allUsers(const platform::AccountDirectory &directory = platform::systemAccountDirectory());

/// The same for group records.
std::optional<std::vector<std::string>>
allGroups(const platform::AccountDirectory &directory = platform::systemAccountDirectory());
