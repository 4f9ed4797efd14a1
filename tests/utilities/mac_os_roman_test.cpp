/*
 * Checks decodeMacOsRoman, which turns Mac OS Roman bytes into UTF-8 text, first against a table
 * of known strings and then byte by byte against ICU's "macintosh" converter.
 */
#include "utilities/mac_os_roman.h"

#include <QByteArray>
#include <QString>

#include <gtest/gtest.h>

#include <unicode/ucnv.h>

#include <memory>
#include <string>

namespace {

TEST(MacOsRoman, DecodesKnownCharacters) {
    struct Case {
        QByteArray bytes;
        std::string text;
    };
    // The NUL case passes explicit lengths, because a plain literal would end at its first zero
    // byte.
    const Case cases[] = {
        {"", ""},
        {"plain ASCII ~", "plain ASCII ~"},
        {QByteArray("\0\x7F", 2), std::string("\0\x7F", 2)},
        {"Caf\x8E", "Café"},
        {"\x80\x9F", "Äü"},
        {"\xD2\xD3\xC9", "“”…"},
        {"\xDB", "€"},
        {"\xF0", "\uF8FF"},
        {"\xFF", "ˇ"},
    };
    for (const Case &test : cases)
        EXPECT_EQ(decodeMacOsRoman(test.bytes), test.text) << test.text;
}

TEST(MacOsRoman, AgreesWithIcuForEveryByte) {
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<UConverter, decltype(&ucnv_close)> roman(ucnv_open("macintosh", &status),
                                                                   ucnv_close);
    ASSERT_TRUE(U_SUCCESS(status)) << u_errorName(status);
    for (int value = 0; value < 256; ++value) {
        const char byte = static_cast<char>(value);
        char16_t expected[4] = {};
        // Reset for each byte, since ICU calls do nothing when handed a status that already holds
        // a failure.
        status = U_ZERO_ERROR;
        // The length counts UTF-16 units, and the comparison below uses it instead of a
        // terminator, so byte 0 still yields one character.
        const int32_t length = ucnv_toUChars(roman.get(), expected, 4, &byte, 1, &status);
        ASSERT_TRUE(U_SUCCESS(status)) << value;
        EXPECT_EQ(decodeMacOsRoman(QByteArrayView(&byte, 1)),
                  QString::fromUtf16(expected, length).toStdString())
            << value;
    }
}

} // namespace
