/*
 * Runs finderLabels against property lists written below a temporary home and compares the
 * returned tags and the log. The base fixture points HOME at that folder and starts capturing the
 * log before the test body runs. Small builders assemble the property list as a tree, which is
 * then serialized; the well-formed lists are tried in both formats. A table of unusable inputs
 * follows, and each must lead to the default labels and a single info message.
 */
#include "utilities/finder_labels.h"

#include "support/log_capture.h"
#include "support/property_list_writer.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>

namespace {

using namespace fixture;
using platform::log::Severity;

// Compared as a whole, so the wording and the order of the names must match exactly.
const char *const fallbackLog =
    "failed to read finder's plist for custom labels. looks like we are stuck with defaults. "
    "defaults=[None, Gray, Green, Purple, Blue, Yellow, Red, Orange]";

// The position in this list is the label number that "l" refers to in the tests below: 0 is None,
// 4 is Blue, 6 is Red and 7 is Orange. Reordering it would change what the numbers mean.
std::vector<FinderTag> defaultLabels() {
    return {{"None", Color{"#FFFFFF", ""}},       {"Gray", Color{"#8E8E93", "Gray"}},
            {"Green", Color{"#34C759", "Green"}}, {"Purple", Color{"#AF52DE", "Purple"}},
            {"Blue", Color{"#007AFF", "Blue"}},   {"Yellow", Color{"#FFCC00", "Yellow"}},
            {"Red", Color{"#FF3B30", "Red"}},     {"Orange", Color{"#FF9500", "Orange"}}};
}

/// Synced preferences whose tag list is `tags`.
plist_t preferences(plist_t tags) {
    // The tags lie under values, FinderTagDict, value and FinderTags, in that order; a break
    // anywhere on this way leaves no list to read.
    return plistDict(
        {{"values", plistDict({{"FinderTagDict",
                                plistDict({{"value", plistDict({{"FinderTags", tags}})}})}})}});
}

// Fields can be left out or given another type, which is how the tests make malformed tags.
plist_t entry(std::vector<std::pair<std::string, plist_t>> fields) {
    return plistDict(std::move(fields));
}

// Members are public because the UnusableCase functions use the fixture from outside, and the
// methods are const because those functions get it by const reference.
class FinderLabelsTest : public testing::Test {
public:
    std::filesystem::path preferencesPath() const {
        return home / "Library/SyncedPreferences/com.apple.finder.plist";
    }
    // Repeats the location in preferencesPath(); the two must stay equal, as some cases write
    // through here and others create something at that path.
    void writePreferences(const std::string &bytes) const {
        home.file("Library/SyncedPreferences/com.apple.finder.plist", bytes);
    }

    // Must be declared before homeVariable, which is initialized from its path. Destruction runs
    // the other way round, so the HOME override ends before the folder does.
    TempDir home;
    ScopedEnv homeVariable{"HOME", home.path().string()};
    LogCapture log;
};

TEST_F(FinderLabelsTest, WithoutPreferencesGivesTheEightDefaultLabels) {
    EXPECT_EQ(finderLabels(false), defaultLabels());
    EXPECT_EQ(log.texts(Severity::Info), std::vector<std::string>{fallbackLog});
    // Looks at the first debug message alone, so later ones may change freely.
    EXPECT_EQ(log.texts(Severity::Debug).front(), "trying to get labels. custom-only=[false]");
}

TEST_F(FinderLabelsTest, WithoutPreferencesCustomOnlyGivesNothing) {
    EXPECT_TRUE(finderLabels(true).empty());
    // The fallback is logged as in the unfiltered call, yet no label comes back, since every one
    // of them bears a default name.
    EXPECT_EQ(log.texts(Severity::Info), std::vector<std::string>{fallbackLog});
}

class FinderLabelsFormatTest : public FinderLabelsTest,
                               public testing::WithParamInterface<PlistFormat> {};

TEST_P(FinderLabelsFormatTest, PreferencesReplaceTheDefaults) {
    // Nine entries go in and seven come out. The entry without a name and the one whose name is an
    // integer are dropped, while an unusable label costs a tag no more than its color: 8 and -1
    // lie outside the labels 0 to 7, and the text "4" is not taken as a number. The extra key "v"
    // changes nothing.
    writePreferences(serialize(
        preferences(plistArray({
            entry({{"n", plistString("Work")}, {"l", plistInteger(4)}}),
            entry({{"n", plistString("Later")}}),
            entry({{"l", plistInteger(2)}}),
            entry({{"n", plistInteger(3)}, {"l", plistInteger(2)}}),
            entry({{"n", plistString("Red")}, {"l", plistInteger(6)}, {"v", plistInteger(0)}}),
            entry({{"n", plistString("Plain")}, {"l", plistInteger(0)}}),
            entry({{"n", plistString("Beyond")}, {"l", plistInteger(8)}}),
            entry({{"n", plistString("Negative")}, {"l", plistInteger(-1)}}),
            entry({{"n", plistString("Text label")}, {"l", plistString("4")}}),
        })),
        GetParam()));

    // The order of the file is kept. "Plain" has label 0 and so gets the white of None, which is
    // not the same as having no color, as with "Later".
    const std::vector<FinderTag> expected{
        {"Work", Color{"#007AFF", "Blue"}}, {"Later", std::nullopt},
        {"Red", Color{"#FF3B30", "Red"}},   {"Plain", Color{"#FFFFFF", ""}},
        {"Beyond", std::nullopt},           {"Negative", std::nullopt},
        {"Text label", std::nullopt}};
    const std::vector<FinderTag> tags = finderLabels(false);
    EXPECT_EQ(tags, expected);
    // Stops the test before the index below; the comparison above would let it run on with an
    // empty list.
    ASSERT_EQ(tags.size(), expected.size());
    EXPECT_EQ(tags[0].color->name, "Blue");
    // The fallback writes an info message, so none here means the preferences were really used.
    EXPECT_TRUE(log.texts(Severity::Info).empty());
    EXPECT_TRUE(log.contains("extracted data from plist. labels=["));
}

TEST_P(FinderLabelsFormatTest, CustomOnlyDropsTagsNamedLikeDefaultLabels) {
    writePreferences(serialize(preferences(plistArray({
                                   entry({{"n", plistString("Red")}, {"l", plistInteger(6)}}),
                                   entry({{"n", plistString("Project")}}),
                                   entry({{"n", plistString("red")}}),
                                   entry({{"n", plistString("None")}}),
                                   entry({{"n", plistString("Blue")}, {"l", plistInteger(1)}}),
                                   entry({{"n", plistString("Archive")}, {"l", plistInteger(7)}}),
                               })),
                               GetParam()));

    // Names decide, compared exactly. "red" stays because its case differs, and "Archive" stays
    // although its color is Orange, while "Blue" goes although its label 1 is Gray.
    const std::vector<FinderTag> expected{
        {"Project", std::nullopt}, {"red", std::nullopt}, {"Archive", Color{"#FF9500", "Orange"}}};
    EXPECT_EQ(finderLabels(true), expected);
    EXPECT_TRUE(log.contains("removing default labels from results. default-labels=[None, Gray, "
                             "Green, Purple, Blue, Yellow, Red, Orange]"));
}

INSTANTIATE_TEST_SUITE_P(Formats, FinderLabelsFormatTest,
                         testing::Values(PlistFormat::Binary, PlistFormat::Xml));

struct UnusableCase {
    const char *name;
    // Called in the test body with that test's own fixture, before finderLabels, so each case
    // prepares a separate home.
    std::function<void(const FinderLabelsTest &)> prepare;

    // gtest finds this friend through its argument type and prints the name in place of the
    // object's raw bytes.
    friend void PrintTo(const UnusableCase &value, std::ostream *out) { *out << value.name; }
};

class UnusablePreferencesTest : public FinderLabelsTest,
                                public testing::WithParamInterface<UnusableCase> {};

TEST_P(UnusablePreferencesTest, FallBackToTheDefaultLabels) {
    GetParam().prepare(*this);
    EXPECT_EQ(finderLabels(false), defaultLabels());
    EXPECT_EQ(log.texts(Severity::Info), std::vector<std::string>{fallbackLog});
}

// Holds one tag, "Work", that is not a default, so a damaged copy that was still read in part
// would show in the result.
std::string goodPreferences(PlistFormat format) {
    return serialize(preferences(plistArray({entry({{"n", plistString("Work")}})})), format);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusablePreferencesTest,
    testing::Values(
        UnusableCase{"Empty", [](const auto &test) { test.writePreferences(""); }},
        UnusableCase{"NotAPropertyList",
                     [](const auto &test) { test.writePreferences("FinderTags = (Work);"); }},
        UnusableCase{"TruncatedBinary",
                     [](const auto &test) {
                         // A binary property list ends with a 32-byte trailer that tells where its
                         // objects are, so cutting 10 bytes breaks the trailer and leaves the
                         // front intact.
                         const std::string bytes = goodPreferences(PlistFormat::Binary);
                         test.writePreferences(bytes.substr(0, bytes.size() - 10));
                     }},
        UnusableCase{"TruncatedXml",
                     [](const auto &test) {
                         const std::string bytes = goodPreferences(PlistFormat::Xml);
                         test.writePreferences(bytes.substr(0, bytes.size() / 2));
                     }},
        UnusableCase{"RootIsAnArray",
                     [](const auto &test) {
                         // The dictionary inside is well formed; only the array around it is out
                         // of place.
                         test.writePreferences(serialize(plistArray({preferences(plistArray({}))}),
                                                         PlistFormat::Binary));
                     }},
        UnusableCase{"KeyPathMissing",
                     [](const auto &test) {
                         test.writePreferences(serialize(
                             plistDict({{"values", plistDict({{"FinderTagDict", plistDict({})}})}}),
                             PlistFormat::Xml));
                     }},
        UnusableCase{"TagsNotAList",
                     [](const auto &test) {
                         test.writePreferences(
                             serialize(preferences(entry({{"n", plistString("Work")}})),
                                       PlistFormat::Binary));
                     }},
        UnusableCase{"TagsNotAllDictionaries",
                     [](const auto &test) {
                         // One string among the dictionaries spoils the whole list, so even the
                         // good "Work" is given up. A dictionary with bad fields, by contrast, is
                         // dropped alone.
                         test.writePreferences(
                             serialize(preferences(plistArray({entry({{"n", plistString("Work")}}),
                                                               plistString("Home")})),
                                       PlistFormat::Xml));
                     }},
        UnusableCase{"LargerThanTheCap",
                     [](const auto &test) {
                         std::string bytes = goodPreferences(PlistFormat::Xml);
                         // 2 << 20 is 2,097,152 blanks. They go before the root element, where XML
                         // allows white space, so nothing but the size is wrong.
                         bytes.insert(bytes.find("<plist"), 2 << 20, ' ');
                         test.writePreferences(bytes);
                     }},
        UnusableCase{"NestedTooDeep",
                     [](const auto &test) {
                         std::string bytes = goodPreferences(PlistFormat::Xml);
                         std::string nested;
                         for (int i = 0; i < 20'000; ++i)
                             nested += "<array>";
                         for (int i = 0; i < 20'000; ++i)
                             nested += "</array>";
                         // The first closing dict belongs to the innermost dictionary, the tag
                         // itself. Both loops run 20,000 times, so the arrays are balanced and
                         // only their depth is unusual.
                         bytes.insert(bytes.find("</dict>"), "<key>deep</key>" + nested);
                         test.writePreferences(bytes);
                     }},
        UnusableCase{
            "AFolder",
            [](const auto &test) { std::filesystem::create_directories(test.preferencesPath()); }},
        UnusableCase{"APipe",
                     [](const auto &test) {
                         // writePreferences() is not used here, so the parent folders have to be
                         // made first. Opening a pipe that has no writer would normally block, so
                         // finderLabels must come back without waiting for one.
                         std::filesystem::create_directories(test.preferencesPath().parent_path());
                         // A failed ASSERT returns from this function alone; the test body would
                         // still go on.
                         ASSERT_EQ(::mkfifo(test.preferencesPath().c_str(), 0600), 0);
                     }}),
    [](const testing::TestParamInfo<UnusableCase> &param) {
        return std::string(param.param.name);
    });

TEST(FinderLabelsHomeTest, ReadsThePreferencesUnderTheGivenHome) {
    TempDir home;
    home.file("Library/SyncedPreferences/com.apple.finder.plist",
              goodPreferences(PlistFormat::Binary));
    // The home is passed in, so this test needs no HOME override. The tag has no "l" field and
    // therefore no color.
    EXPECT_EQ(finderLabels(false, home.path()), (std::vector<FinderTag>{{"Work", std::nullopt}}));
    // An empty home path is accepted and ends in the defaults.
    EXPECT_EQ(finderLabels(false, std::filesystem::path()), defaultLabels());
}

} // namespace
