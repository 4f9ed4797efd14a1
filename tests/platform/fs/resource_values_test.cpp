/*
 * Creates real items in a temporary folder and asks the platform code about them by path: whether
 * an item is hidden or a package, and which MIME type its name gives. The same items are named
 * with doubled, trailing and "/./" separators, so an answer that depends on how the path is
 * spelled fails.
 */
#include "platform/fs/mime_type.h"
#include "platform/fs/resource_values.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>

TEST(ResourceValues, HiddenAndPackageOfEveryShapeOfPath) {
    TempDir dir;
    // The .hidden file names one item per line, which hides "secret" and "listed folder" although
    // neither starts with a dot. "plain" is not in it and stays visible.
    dir.file(".hidden", "secret\nlisted folder\n");
    dir.file("secret");
    dir.file("plain");
    dir.file(".dot");
    dir.folder("listed folder");
    dir.folder("box.app");
    const std::string base = dir.path().string();
    struct Case {
        std::string path;
        bool hidden;
        bool package;
    };
    const Case cases[] = {
        {base + "/secret", true, false},        {base + "//secret", true, false},
        {base + "/plain", false, false},        {base + "/.dot", true, false},
        {base + "/listed folder", true, false}, {base + "/listed folder//", true, false},
        {base + "/box.app", false, true},       {base + "/box.app/", false, true},
        {base + "/./secret", true, false},
    };
    for (const Case &c : cases) {
        const auto values = platform::resourceValues(c.path);
        ASSERT_TRUE(values) << c.path;
        EXPECT_EQ(values->isHidden, c.hidden) << c.path;
        EXPECT_EQ(values->isPackage, c.package) << c.path;
    }
}

TEST(MimeType, TypeOfAFileComesFromItsNameWhateverThePathShape) {
    TempDir dir;
    dir.file("notes.txt", "some words\n");
    const std::string base = dir.path().string();
    for (const std::string &path : {base + "/notes.txt", base + "//notes.txt"})
        EXPECT_EQ(platform::kindOfItem(path, S_IFREG).name, "text/plain") << path;
}
