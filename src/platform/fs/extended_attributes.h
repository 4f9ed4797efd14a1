#pragma once

// Extended attributes of an item by path. Names are the platform's ("com.apple.FinderInfo");
// on disk they live in the "user." namespace, the only one open to unprivileged programs.
// A path or name holding a NUL has no file-system form, so it names no attribute.

#include <QByteArray>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform::extended_attributes {

/// Whether a final symbolic link is followed or describes the link itself.
enum class FinalLink { followed, notFollowed };

/// The on-disk name of the platform attribute `name`.
std::string diskName(std::string_view name);
/// Whether an on-disk attribute name is one of the platform's attributes.
bool isPlatformDiskName(std::string_view diskName);

/// The attribute's bytes; absent on any failure (no item, no attribute, no right). A value
/// that grows between the size probe and the read is read again.
std::optional<QByteArray> value(const std::string &path, const std::string &name, FinalLink link);
/// The attribute's size in bytes; absent on any failure.
std::optional<std::int64_t> valueSize(const std::string &path, const std::string &name,
                                      FinalLink link);

/// Whether the item may have attributes: false only when its list of them is empty, so
/// a caller can skip asking for each one. A list that cannot be read answers true.
bool mayHaveAny(const std::string &path, FinalLink link);

/// Creates or replaces the attribute, a final link followed; throws the POSIX
/// platform::Error of the call, EINVAL for a NUL in the path or name.
void setValue(const std::string &path, const std::string &name, const QByteArray &value);
/// Removes the attribute, a final link followed; throws as setValue, ENODATA when the
/// item has no such attribute.
void remove(const std::string &path, const std::string &name);

} // namespace platform::extended_attributes
