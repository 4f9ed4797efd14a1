/*
 * Checks by a table how a path is split into folder and name. Trailing slashes don't count, so
 * "/a/b//" gives "/a" and "b", and a path without a folder part gives ".".
 */
#include "platform/fs/path_parts.h"

#include <gtest/gtest.h>

using platform::splitPath;

TEST(PathParts, FolderAndNameOfEveryShapeOfPath) {
    struct Case {
        const char *path;
        const char *folder;
        const char *name;
    };
    // The split works on the text alone: ".." stays a name, and "a//b" loses just the slash next
    // to the name, leaving "a/".
    const Case cases[] = {
        {"", ".", ""},
        {"/", "/", ""},
        {"//", "/", ""},
        {"name", ".", "name"},
        {"name/", ".", "name"},
        {"/name", "/", "name"},
        {"/a/b", "/a", "b"},
        {"/a/b//", "/a", "b"},
        {"a/b/", "a", "b"},
        {"a//b", "a/", "b"},
        {"./x", ".", "x"},
        {"/a/..", "/a", ".."},
        {"bad\xff/x", "bad\xff", "x"},
    };
    for (const Case &c : cases) {
        const platform::PathParts parts = splitPath(c.path);
        EXPECT_EQ(parts.folder, c.folder) << '"' << c.path << '"';
        EXPECT_EQ(parts.name, c.name) << '"' << c.path << '"';
    }
}
