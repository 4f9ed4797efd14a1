#pragma once

// The file manager's attribute dictionary of one item: what a no-follow status says
// of the item itself, with account names for its owner and group and the Finder
// information's codes and flags.

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

struct FileAttributes {
    /// The account name of the owner, else the numeric id as text.
    std::string ownerAccountName;
    /// The group's name, else the numeric id as text.
    std::string groupOwnerAccountName;
    /// st_mode & 07777.
    std::int64_t posixPermissions = 0;
    /// Bytes 4-7 and 0-3 of the Finder information; 0 without one.
    std::uint32_t hfsCreatorCode = 0;
    std::uint32_t hfsTypeCode = 0;
    /// The immutable flag, as lsattr shows it.
    bool isImmutable = false;
    /// The Finder flag that hides the name's extension.
    bool extensionHidden = false;
};

/// The dictionary of the item at `path` (raw bytes; a final link describes the link
/// itself); absent when the item cannot be examined.
std::optional<FileAttributes> attributesOfItem(const std::string &path);

} // namespace platform
