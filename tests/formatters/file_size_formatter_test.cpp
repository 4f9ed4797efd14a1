/*
 * Checks FileSizeFormatter in both directions: a FileSize becomes text with the allocated amount
 * and the exact byte count, and typed text is taken back as a plain string. The fixture pins ICU's
 * default locale to en_US, on which the separators in the expected strings depend.
 */
#include "formatters/file_size_formatter.h"

#include "models/file_size.h"
#include "support/icu_default_locale.h"

#include <gtest/gtest.h>

namespace {

class FileSizeFormatterTest : public testing::Test {
protected:
    // Declared before the formatter so that the locale is already set when the formatter is
    // constructed.
    IcuDefaultLocale m_locale{"en_US"};
    FileSizeFormatter m_formatter;
};

} // namespace

TEST_F(FileSizeFormatterTest, WritesTheAllocatedAmountAndTheGroupedActualCount) {
    EXPECT_EQ(m_formatter.string(FileSize{1234, 4096}), "4 KB (1,234 bytes used)");
    EXPECT_EQ(m_formatter.string(FileSize{1234567, 1236992}), "1.18 MB (1,234,567 bytes used)");
    EXPECT_EQ(m_formatter.string(FileSize{0, 0}), "0 KB (0 bytes used)");
    // Past 2^53 a count that went through a double would lose its last digits.
    EXPECT_EQ(m_formatter.string(FileSize{INT64_MAX, 0}),
              "0 KB (9,223,372,036,854,775,807 bytes used)");
}

TEST_F(FileSizeFormatterTest, UndeterminedSizeIsUnknownButOneSidedMinusOneIsACount) {
    EXPECT_EQ(m_formatter.string(FileSize::undetermined()), "Unknown File Size");
    EXPECT_EQ(m_formatter.string(FileSize{-1, 0}), "0 KB (-1 bytes used)");
}

TEST_F(FileSizeFormatterTest, GroupsInTheDefaultLocale) {
    // The formatter was constructed under en_US and still writes German separators, so the locale
    // in force at formatting time counts.
    IcuDefaultLocale german("de_DE");
    EXPECT_EQ(m_formatter.string(FileSize{1234567, 1536}), "1,5 KB (1.234.567 bytes used)");
}

TEST_F(FileSizeFormatterTest, OtherValuesGiveTheNilReturnValue) {
    EXPECT_EQ(m_formatter.string({}), std::nullopt);
    EXPECT_EQ(m_formatter.string(std::string("12 KB")), std::nullopt);

    m_formatter.setNilReturnValue("No Resource Fork");
    EXPECT_EQ(m_formatter.string({}), "No Resource Fork");
    EXPECT_EQ(m_formatter.string(int64_t{4096}), "No Resource Fork");
    EXPECT_EQ(m_formatter.string(FileSize::undetermined()), "Unknown File Size");
}

TEST_F(FileSizeFormatterTest, ParsingKeepsTheTextAsTheObjectValue) {
    std::any object = FileSize{1, 1};
    std::string error = "untouched";
    EXPECT_TRUE(m_formatter.getObjectValue(&object, "4 KB", &error));
    EXPECT_EQ(std::any_cast<std::string>(object), "4 KB");
    EXPECT_EQ(error, "untouched");
    EXPECT_TRUE(m_formatter.getObjectValue(nullptr, "4 KB", nullptr));
}
