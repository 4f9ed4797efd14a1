/*
 * Checks how names are looked up in the ".hidden" list of a folder: which text counts as a line,
 * what may stand in the list's place, and how much of it is read. Each test builds a temporary
 * folder and asks about single names.
 */
#include "platform/fs/hidden_list.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;
using platform::hidden_list::isListed;

TEST(HiddenList, LinesMatchByteForByteAndOnlyLfEndsOne) {
    TempDir dir;
    // Only LF ends a line, so the CR before it stays part of the name: "carriage\r" is listed and
    // "carriage" is not.
    dir.file(".hidden", "first\n\nwith space\ncarriage\r\nsecond\nlast without lf");
    struct Case {
        const char *name;
        bool listed;
    };
    const Case cases[] = {{"first", true},           {"with space", true}, {"second", true},
                          {"last without lf", true}, {"carriage", false},  {"carriage\r", true},
                          {"First", false},          {"with", false},      {"last", false}};
    for (const Case &c : cases)
        EXPECT_EQ(isListed(dir.path().string(), c.name), c.listed) << c.name;
}

TEST(HiddenList, NoListListsNothing) {
    TempDir dir;
    EXPECT_FALSE(isListed(dir.path().string(), "item"));
    EXPECT_FALSE(isListed((dir / "missing").string(), "item"));
}

TEST(HiddenList, ListThatIsNoRegularFileListsNothing) {
    TempDir dir;
    const auto target = dir.file("elsewhere/list", "item\n");
    const auto linked = dir.folder("linked");
    fs::create_symlink(target, linked / ".hidden");
    // The link's target does list "item", so following the link would answer true here.
    EXPECT_FALSE(isListed(linked.string(), "item"));

    // A pipe in the list's place is not waited on.
    const auto piped = dir.folder("piped");
    // Nothing opens this pipe for writing, so a blocking open for reading would hang the test.
    ASSERT_EQ(::mkfifo((piped / ".hidden").c_str(), 0600), 0);
    EXPECT_FALSE(isListed(piped.string(), "item"));

    const auto folder = dir.folder("folder");
    dir.folder("folder/.hidden");
    EXPECT_FALSE(isListed(folder.string(), "item"));
}

TEST(HiddenList, OnlyTheFirstMebibyteIsRead) {
    TempDir dir;
    const std::string filler(1 << 20, 'x');
    // "\nedge\n" is 6 bytes long and replaces the last 6 bytes of filler, so the head ends exactly
    // at byte 1048576 and "beyond" starts at the first byte past the limit.
    const std::string head = filler.substr(0, filler.size() - 6) + "\nedge\n";
    dir.file(".hidden", head + "beyond\n");
    ASSERT_EQ(head.size(), size_t{1} << 20);
    EXPECT_TRUE(isListed(dir.path().string(), "edge"));
    EXPECT_FALSE(isListed(dir.path().string(), "beyond"));
}
