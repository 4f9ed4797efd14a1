#include "utilities/file_system.h"
#include "utilities/path.h"

#include <gtest/gtest.h>

namespace {

const std::string notUtf8 = "caf\xE9";

} // namespace

TEST(PathParts, NameParentAndChildKeepTheBytesOfEveryName) {
    struct Case {
        std::string path;
        std::string name;
        std::string parent;
    };
    const Case cases[] = {
        {"/home/u/notes.txt", "notes.txt", "/home/u"},
        {"/home/u/folder/", "folder", "/home/u"},
        {"/top", "top", "/"},
        // Characters a URL would otherwise read as its own syntax stay in the name.
        {"/a/why?#100%.txt", "why?#100%.txt", "/a"},
        {"/a/sp ace", "sp ace", "/a"},
        {"/a/" + notUtf8, notUtf8, "/a"},
        {"/" + notUtf8 + "/x", "x", "/" + notUtf8},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const Path path = makePath(c.path);
        EXPECT_EQ(path.fsPath(), c.path);
        EXPECT_EQ(path.name(), c.name);
        EXPECT_EQ(path.parent().fsPath(), c.parent);
        EXPECT_EQ(path.parent().fileSystem, path.fileSystem);
        // A sibling of the same name is the item itself, a trailing slash aside.
        EXPECT_EQ(path.parent().child(c.name).fsPath(),
                  c.parent == "/" ? "/" + c.name : c.parent + "/" + c.name);
    }
}

TEST(PathParts, ChildOfAFolderWithOrWithoutItsSlash) {
    EXPECT_EQ(makePath("/a/b").child("c").fsPath(), "/a/b/c");
    EXPECT_EQ(makePath("/a/b/").child("c").fsPath(), "/a/b/c");
    EXPECT_EQ(makePath("/").child(notUtf8).fsPath(), "/" + notUtf8);
}
