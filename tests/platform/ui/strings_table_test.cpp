/*
 * Checks the parsing of strings tables, texts of `"key" = "value";` entries with C-style comments,
 * and the lookup of texts by key. Two parameterized suites feed literal texts to
 * parseStringsTable: a well-formed one must give exactly the listed entries, a malformed one
 * nothing but a message with a line number. A row's name becomes part of its test's name, so it
 * must be unique in its suite and hold only letters, digits and underscores.
 */
#include "platform/ui/strings_table.h"

#include <gtest/gtest.h>

#include <QDebug>

namespace {

using Entries = QHash<QString, QString>;

struct Table {
    const char *name;
    const char *text;
    Entries entries;
};

struct Malformed {
    const char *name;
    const char *text;
    const char *error;
};

class StringsTableEntries : public testing::TestWithParam<Table> {};
class MalformedStringsTable : public testing::TestWithParam<Malformed> {};

} // namespace

TEST_P(StringsTableEntries, ParsesEntries) {
    QString error;
    const auto entries = platform::parseStringsTable(QString::fromUtf8(GetParam().text), &error);
    // Success is read from the optional, not from the entry count, since an empty table is valid.
    // It must stop the test here: the next line dereferences the result.
    ASSERT_TRUE(entries) << error.toStdString();
    EXPECT_EQ(*entries, GetParam().entries);
}

// In the Escapes row `\n`, `\t` and `\r` become control characters, while the unknown `\x` loses
// its backslash and gives a plain x.
INSTANTIATE_TEST_SUITE_P(
    , StringsTableEntries,
    testing::Values(
        Table{"Empty", "", {}}, Table{"CommentsOnly", "/* a */ // b\n/* c\n d */", {}},
        Table{"Plain", R"("a" = "b";)", {{"a", "b"}}},
        Table{"SpacingAndLines", "\n  \"a\"\t=\n\"b\" ;\"c\"=\"d\";\n", {{"a", "b"}, {"c", "d"}}},
        Table{"CommentsBetweenTokens",
              R"(/* x */ "a" /* = */ = // "z";
              "b" /* ; */ ;)",
              {{"a", "b"}}},
        Table{"CommentMarksInsideQuotesAreText", R"("/* a */" = "// b";)", {{"/* a */", "// b"}}},
        Table{"Escapes",
              R"("q\"k" = "a\\b\nc\td\re\x";)",
              {{"q\"k", "a\\b\nc\td\re"
                        "x"}}},
        Table{"NonAscii",
              "\xEF\xBB\xBF\"caf\xC3\xA9\" = \"\xF0\x9F\x98\x80\";",
              {{QString::fromUtf8("caf\xC3\xA9"), QString::fromUtf8("\xF0\x9F\x98\x80")}}},
        Table{"LaterEntryWins", R"("a" = "1"; "a" = "2";)", {{"a", "2"}}},
        Table{"EmptyTexts", R"("" = "";)", {{"", ""}}}),
    [](const testing::TestParamInfo<Table> &testCase) { return testCase.param.name; });

TEST_P(MalformedStringsTable, GivesNothingWithTheReasonAndLine) {
    QString error;
    EXPECT_EQ(platform::parseStringsTable(QString::fromUtf8(GetParam().text), &error),
              std::nullopt);
    EXPECT_EQ(error.toStdString(), GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    , MalformedStringsTable,
    testing::Values(
        Malformed{"MissingSemicolon", "\"a\" = \"b\"\n\"c\" = \"d\";", "\";\" expected on line 2"},
        Malformed{"MissingEquals", "\"a\" \"b\";", "\"=\" expected on line 1"},
        Malformed{"BareWord", "\n\na = \"b\";", "quoted text expected on line 3"},
        Malformed{"KeyWithoutValue", "\"a\" = ;", "quoted text expected on line 1"},
        Malformed{"OpenQuote", "\"a\" = \"b;\n\n", "quoted text not closed on line 1"},
        Malformed{"EscapedClosingQuote", "\"a\" = \"b\\\";", "quoted text not closed on line 1"},
        Malformed{"OpenComment", "\"a\" = \"b\";\n/* never closed",
                  "comment not closed on line 2"}),
    [](const testing::TestParamInfo<Malformed> &testCase) { return testCase.param.name; });

// A missing key and a missing table both give the key back.
TEST(StringsTable, LooksUpTheProgramTableAndFallsBackToTheKey) {
    EXPECT_EQ(platform::localizedString("test.greeting"), "Hello, \"world\"");
    EXPECT_EQ(platform::localizedString("test.no.such.entry"), "test.no.such.entry");
    EXPECT_EQ(platform::localizedString("test.greeting", "NoSuchTable"), "test.greeting");
}
