/*
 * Shifts by 24, 16, 8 and 0 to pick out each byte, then decodes the non-zero ones together, so
 * 0x41004200 gives AB.
 */
#include "utilities/four_char_code.h"

#include "utilities/mac_os_roman.h"

#include <QByteArray>

std::optional<std::string> stringFromCode(std::optional<std::uint32_t> code) {
    if (!code)
        return std::nullopt;
    QByteArray bytes;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char byte = static_cast<char>((*code >> shift) & 0xff);
        if (byte != '\0')
            bytes.append(byte);
    }
    if (bytes.isEmpty())
        return std::nullopt;
    return decodeMacOsRoman(bytes);
}
