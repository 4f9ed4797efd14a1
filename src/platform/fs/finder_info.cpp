/*
 * Reads big-endian fields from a Finder information value, checking its length before each access
 * so that a short value gives no result instead of a read past its end.
 */
#include "platform/fs/finder_info.h"

namespace platform::finder_info {
namespace {

constexpr qsizetype flagsOffset = 8;

// Bytes 12 34 56 78 (hex) give 0x12345678; the cast keeps bytes from 0x80 up from being
// sign-extended.
std::optional<std::uint32_t> bigEndianWord(const QByteArray &info, qsizetype offset) {
    if (info.size() < offset + 4)
        return std::nullopt;
    std::uint32_t value = 0;
    for (qsizetype i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<std::uint8_t>(info[offset + i]);
    return value;
}

bool hasBits(const QByteArray &info, qsizetype offset, std::uint8_t bits) {
    // A flag with no bits in this byte must not require the byte: 0x8000 splits into 0x80 and 0.
    if (bits == 0)
        return true;
    return info.size() > offset && (static_cast<std::uint8_t>(info[offset]) & bits) == bits;
}

} // namespace

std::optional<std::uint32_t> typeCode(const QByteArray &info) {
    return bigEndianWord(info, 0);
}

std::optional<std::uint32_t> creatorCode(const QByteArray &info) {
    return bigEndianWord(info, 4);
}

bool hasFlag(const QByteArray &info, std::uint16_t flag) {
    return hasBits(info, flagsOffset, static_cast<std::uint8_t>(flag >> 8)) &&
           hasBits(info, flagsOffset + 1, static_cast<std::uint8_t>(flag & 0xff));
}

} // namespace platform::finder_info
