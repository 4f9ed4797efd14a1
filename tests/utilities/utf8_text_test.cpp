/*
 * Checks that utf8Text returns well-formed UTF-8 byte for byte and gives nullopt for ill-formed
 * input instead of repairing it.
 */
#include "utilities/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

TEST(Utf8Text, WellFormedBytesAreTheTextAsTheyAre) {
    // A byte-order mark, an embedded NUL and the noncharacter U+FFFE are all valid UTF-8, so none
    // may be stripped or refused.
    const std::string cases[] = {"",
                                 "TEXT",
                                 "caf\xC3\xA9",
                                 "\xE2\x82\xAC and \xF0\x9F\x98\x80",
                                 "\xEF\xBB\xBF"
                                 "leading byte-order mark",
                                 std::string("with\0nul", 8),
                                 "\xEF\xBF\xBE noncharacter"};
    for (const std::string &bytes : cases)
        EXPECT_EQ(utf8Text(QByteArrayView(bytes.data(), bytes.size())), bytes) << bytes;
}

TEST(Utf8Text, IllFormedBytesGiveNothing) {
    // E2 82 lacks its third byte, C0 AF is a two-byte form of "/", ED A0 80 would be U+D800, and
    // F4 90 80 80 would be U+110000, one past the last code point.
    const std::string cases[] = {
        "caf\xE9",           "truncated \xE2\x82",     "\x80 lone continuation",
        "overlong \xC0\xAF", "surrogate \xED\xA0\x80", "beyond \xF4\x90\x80\x80"};
    for (const std::string &bytes : cases)
        EXPECT_EQ(utf8Text(QByteArrayView(bytes.data(), bytes.size())), std::nullopt) << bytes;
}
