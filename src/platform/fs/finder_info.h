#pragma once

// Fields of the 32-byte Finder information ("com.apple.FinderInfo"): the type code in
// bytes 0-3, the creator code in bytes 4-7 (both big-endian) and the Finder flags word,
// big-endian, in bytes 8 and 9. A value too short for a field has no such field.

#include <QByteArray>

#include <cstdint>
#include <optional>

namespace platform::finder_info {

inline constexpr const char *attributeName = "com.apple.FinderInfo";

inline constexpr std::uint16_t isAliasFlag = 0x8000;
inline constexpr std::uint16_t isStationeryFlag = 0x0800;
inline constexpr std::uint16_t hasHiddenExtensionFlag = 0x0010;

std::optional<std::uint32_t> typeCode(const QByteArray &info);
std::optional<std::uint32_t> creatorCode(const QByteArray &info);
/// Whether every bit of `flag` is set; false when a byte holding one of them is missing,
/// so a flag of the high byte needs 9 bytes and one of the low byte 10.
bool hasFlag(const QByteArray &info, std::uint16_t flag);

} // namespace platform::finder_info
