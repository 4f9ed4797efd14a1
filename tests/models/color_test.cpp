/*
 * Pins how hexString renders colour components and which part of a Color counts for equality and
 * hashing. Each parameterised case passes one RgbColor through hexString and compares the result
 * with the expected text.
 */
#include "models/color.h"
#include "utilities/finder_labels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

struct HexCase {
    platform::RgbColor color;
    const char *hex;

    // GoogleTest finds this by argument-dependent lookup, so a case is shown by its hex text
    // instead of raw bytes.
    friend void PrintTo(const HexCase &value, std::ostream *out) { *out << value.hex; }
};

class HexStringTest : public testing::TestWithParam<HexCase> {};

// A component is scaled by 255: 0.5 gives 127.5, which rounds to 128 and prints as 80. Out of
// range, -0.2 ends as 00 and 1.7 as FF, while a NaN in red alone turns the whole colour into
// FFFFFF.
TEST_P(HexStringTest, RoundsComponentsHalfAwayFromZero) {
    EXPECT_EQ(hexString(GetParam().color), GetParam().hex);
}

// Components of (k + 0.5) / 255 multiply back to exact halves; even k tells rounding
// away from zero apart from rounding to even, and every k from truncation.
INSTANTIATE_TEST_SUITE_P(Components, HexStringTest,
                         testing::Values(HexCase{{1, 0.5, 0}, "#FF8000"},
                                         HexCase{{0, 0, 0}, "#000000"},
                                         HexCase{{1, 1, 1}, "#FFFFFF"},
                                         HexCase{{0.5 / 255, 2.5 / 255, 126.5 / 255}, "#01037F"},
                                         HexCase{{254.5 / 255, 0.49 / 255, 10.0 / 255}, "#FF000A"},
                                         HexCase{{-0.2, 1.7, 0}, "#00FF00"},
                                         HexCase{{std::nan(""), 0, 0}, "#FFFFFF"}));

TEST(ColorTest, EqualAndHashedByHexAlone) {
    const Color blue{"#007AFF", "Blue"};
    const Color renamed{"#007AFF", "Azure"};
    const Color other{"#007AFE", "Blue"};

    EXPECT_EQ(blue, renamed);
    EXPECT_EQ(std::hash<Color>{}(blue), std::hash<Color>{}(renamed));
    EXPECT_NE(blue, other);
}

} // namespace
