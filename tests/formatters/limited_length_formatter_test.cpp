/*
 * Checks that LimitedLengthFormatter cuts text to a number of user-perceived characters, gives
 * nothing for values that are not text, and leaves parsed text uncut. The cutting rules run as a
 * table of Cut rows through one parameterised test.
 */
#include "formatters/limited_length_formatter.h"

#include <gtest/gtest.h>

namespace {

struct Cut {
    // Becomes part of the generated test name, so it has to be unique and made of letters and
    // digits.
    const char *name;
    std::size_t maxLength;
    std::string text;
    std::string kept;
};

class LimitedLength : public testing::TestWithParam<Cut> {};

} // namespace

// The limit counts neither bytes nor code points. With a limit of 2, "a\r\nb" keeps three bytes
// because the line ending counts once, and each stray byte of ill-formed text counts as one
// character.
TEST_P(LimitedLength, KeepsAtMostMaxLengthUserPerceivedCharacters) {
    const Cut &cut = GetParam();
    EXPECT_EQ(LimitedLengthFormatter(cut.maxLength).string(cut.text), cut.kept);
}

// "e\u0301" is e with a combining acute accent; the family is four people joined by
// zero-width joiners; the flag is two regional indicators.
INSTANTIATE_TEST_SUITE_P(
    , LimitedLength,
    testing::Values(
        Cut{"Longer", 3, "abcde", "abc"}, Cut{"Exact", 3, "abc", "abc"},
        Cut{"Shorter", 3, "ab", "ab"}, Cut{"Empty", 3, "", ""}, Cut{"Zero", 0, "abc", ""},
        Cut{"CombiningMarks", 2, "e\u0301e\u0301e\u0301", "e\u0301e\u0301"},
        Cut{"CombiningMarksExact", 3, "e\u0301e\u0301e\u0301", "e\u0301e\u0301e\u0301"},
        Cut{"EmojiSequence", 1, "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466x",
            "\U0001F468\u200D\U0001F469\u200D\U0001F467\u200D\U0001F466"},
        Cut{"Flags", 1, "\U0001F1E9\U0001F1EA\U0001F1EB\U0001F1F7", "\U0001F1E9\U0001F1EA"},
        Cut{"CrLfIsOneCharacter", 2, "a\r\nb", "a\r\n"},
        Cut{"IllFormedBytesKept", 2, "\xFF\xFEz", "\xFF\xFE"}),
    [](const testing::TestParamInfo<Cut> &testCase) { return testCase.param.name; });

TEST(LimitedLengthFormatter, ValuesThatAreNotTextGiveNothing) {
    const LimitedLengthFormatter formatter(3);
    EXPECT_EQ(formatter.maxLength(), 3u);
    EXPECT_EQ(formatter.string({}), std::nullopt);
    EXPECT_EQ(formatter.string(12345), std::nullopt);
}

TEST(LimitedLengthFormatter, ParsingKeepsTheTextAsTheObjectValue) {
    std::any object;
    std::string error;
    // The limit of 3 applies to display only: all six characters are kept.
    EXPECT_TRUE(LimitedLengthFormatter(3).getObjectValue(&object, "abcdef", &error));
    EXPECT_EQ(std::any_cast<std::string>(object), "abcdef");
    EXPECT_TRUE(error.empty());
}
