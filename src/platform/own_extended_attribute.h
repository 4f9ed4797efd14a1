#pragma once

// An item's own extended attributes, a final symbolic link not followed, as a snapshot
// of the item itself reads them. Names are the platform's; on disk they carry "user.".

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>

namespace platform {

/// The attribute's bytes; absent on any failure (no item, no attribute, no right).
std::optional<QByteArray> ownExtendedAttribute(const std::string &path, const std::string &name);
/// The attribute's size in bytes; absent on any failure.
std::optional<std::int64_t> ownExtendedAttributeSize(const std::string &path,
                                                     const std::string &name);

} // namespace platform
