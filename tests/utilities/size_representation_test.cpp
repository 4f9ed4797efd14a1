#include "utilities/size_representation.h"

#include "support/icu_default_locale.h"

#include <gtest/gtest.h>

namespace {

constexpr int64_t KiB = 1024;
constexpr int64_t MiB = KiB * KiB;
constexpr int64_t GiB = MiB * KiB;

struct Size {
    int64_t bytes;
    const char *text;
};

class SizeRepresentation : public testing::TestWithParam<Size> {
protected:
    IcuDefaultLocale m_locale{"en_US"};
};

} // namespace

TEST_P(SizeRepresentation, WritesTheAmountInTheLargestUnitBelow1024) {
    EXPECT_EQ(toSizeRepresentation(GetParam().bytes), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    , SizeRepresentation,
    testing::Values(Size{0, "0 KB"}, Size{512, "0.5 KB"}, Size{1536, "1.5 KB"},
                    Size{10240, "10 KB"}, Size{2 * KiB, "2 KB"},
                    // Rounding is half up, not half to even: 0.125 KB.
                    Size{128, "0.13 KB"}, Size{1, "0 KB"},
                    // The unit is chosen before rounding: 1023.999 KB stays in KB.
                    Size{MiB - 1, "1024 KB"}, Size{MiB, "1 MB"}, Size{MiB + MiB / 4, "1.25 MB"},
                    Size{GiB - 1, "1024 MB"}, Size{GiB, "1 GB"},
                    // No unit above GB, and no grouping in the amount.
                    Size{5 * GiB * KiB, "5120 GB"}, Size{2000 * GiB, "2000 GB"}),
    [](const testing::TestParamInfo<Size> &testCase) {
        return std::to_string(testCase.param.bytes);
    });

TEST(SizeRepresentationLocale, UsesTheDecimalSeparatorOfTheDefaultLocale) {
    IcuDefaultLocale locale("de_DE");
    EXPECT_EQ(toSizeRepresentation(1536), "1,5 KB");
    EXPECT_EQ(toSizeRepresentation(2000 * GiB), "2000 GB");
}
