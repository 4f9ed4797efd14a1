/*
 * Checks which names count as the folder itself or its parent, and that reading an open folder
 * gives the other names unchanged. Both reading tests open a temporary folder, assert that the
 * stream is not null, and hand it over without closing it afterwards.
 */
#include "platform/fs/folder_names.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using platform::isDotOrDotDot;
using platform::readNamesAndClose;

TEST(FolderNames, OnlyTheFolderAndItsParentAreDotOrDotDot) {
    struct Case {
        const char *name;
        bool dotOrDotDot;
    };
    const Case cases[] = {{".", true},    {"..", true},  {"...", false}, {".a", false},
                          {"..a", false}, {"a.", false}, {"", false},    {".hidden", false}};
    for (const Case &c : cases)
        EXPECT_EQ(isDotOrDotDot(c.name), c.dotOrDotDot) << '"' << c.name << '"';
}

TEST(FolderNames, ReadsEveryOtherNameAsItsBytes) {
    TempDir dir;
    dir.file("plain");
    dir.file(".dot");
    dir.file("...");
    dir.file("bad\xff");
    dir.folder("sub");
    DIR *folder = ::opendir(dir.path().c_str());
    ASSERT_NE(folder, nullptr);
    std::vector<std::string> names = readNamesAndClose(folder);
    // A directory is listed in no set order, so the names are sorted before comparing. Sorting
    // goes by bytes: "..." comes before ".dot" because '.' is below 'd'.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"...", ".dot", "bad\xff", "plain", "sub"}));
}

TEST(FolderNames, EmptyFolderHasNoNames) {
    TempDir dir;
    DIR *folder = ::opendir(dir.path().c_str());
    ASSERT_NE(folder, nullptr);
    EXPECT_TRUE(readNamesAndClose(folder).empty());
}
