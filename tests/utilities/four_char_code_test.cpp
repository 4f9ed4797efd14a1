#include "utilities/four_char_code.h"

#include <gtest/gtest.h>

namespace {

TEST(FourCharCode, TextIsTheBytesMostSignificantFirst) {
    struct Case {
        std::optional<std::uint32_t> code;
        std::optional<std::string> text;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt},
        {0, std::nullopt},
        {0x54455854, "TEXT"},
        {0x41424344, "ABCD"},
        {0x20202020, "    "},  // blanks are kept
        {0x0A414243, "\nABC"}, // so are control characters
        {0x61620000, "ab"},    // NUL padding shows as nothing
        {0x00610062, "ab"},
        {0xA9416263, "\u00A9Abc"}, // high bytes are Mac OS Roman
        {0x80FFFFFF, "\u00C4\u02C7\u02C7\u02C7"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(stringFromCode(c.code), c.text) << std::hex << c.code.value_or(0);
}

} // namespace
