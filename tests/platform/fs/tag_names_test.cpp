/*
 * Checks how tag names are taken from two stored forms: plain text separated by commas, and a
 * property list whose strings hold a name, a newline and a label. Both give the names in their
 * stored order and drop empty ones; bytes that are no list of strings give no names.
 */
#include "platform/fs/tag_names.h"

#include "support/property_list_writer.h"

#include <gtest/gtest.h>

using fixture::PlistFormat;
using Names = std::vector<std::string>;

TEST(TagNames, XdgListIsSplitOnCommasAndTrimmed) {
    // Spaces inside a name stay, but whitespace around it goes, so the third piece of ",, ,Red,,"
    // is empty after trimming and dropped like the others.
    struct Case {
        const char *text;
        Names names;
    } cases[] = {
        {"", {}},
        {"Red", {"Red"}},
        {" Red , Blue ,Work in progress", {"Red", "Blue", "Work in progress"}},
        {",, ,Red,,", {"Red"}},
        {"\tTabbed\n", {"Tabbed"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::xdgTagNames(c.text), c.names) << c.text;
}

TEST(TagNames, FinderListGivesTheNamesBeforeTheirLabels) {
    using namespace fixture;
    // Five entries give three names: "\n3" has nothing before its newline, the integer is no
    // string, and "Two\nlines\n4" is cut at its first newline.
    const std::string good =
        serialize(plistArray({plistString("Red\n6"), plistString("Plain"), plistString("\n3"),
                              plistInteger(7), plistString("Two\nlines\n4")}),
                  PlistFormat::Binary);
    struct Case {
        const char *name;
        std::string bytes;
        Names names;
    } cases[] = {
        {"binary", good, {"Red", "Plain", "Two"}},
        {"xml", serialize(plistArray({plistString("Green\n2")}), PlistFormat::Xml), {"Green"}},
        {"string root", serialize(plistString("Red\n6"), PlistFormat::Binary), {}},
        {"dictionary root", serialize(plistDict({{"Red", plistInteger(6)}}), PlistFormat::Xml), {}},
        {"truncated", good.substr(0, good.size() / 2), {}},
        {"not a list", "Red,Blue", {}},
        {"empty", "", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(platform::finderTagListNames(c.bytes), c.names) << c.name;
}
