/*
 * Checks the reader and the editor of a folder's .hidden list, which names one item per line.
 * Tests write a list into a temporary folder and ask isListed about single names, covering exact
 * matching, missing or odd lists and very long ones, with the gio tool as an outside reference.
 * The last two tests run prepareListing(...).apply() from parallel threads and then from forked
 * processes, and look for lost names only once every writer has ended.
 */
#include "platform/error.h"
#include "platform/fs/hidden_list.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using platform::hidden_list::isListed;
using platform::hidden_list::prepareListing;

TEST(HiddenList, LinesMatchByteForByteAndOnlyLfEndsOne) {
    TempDir dir;
    dir.file(".hidden", "first\n\nwith space\ncarriage\r\nsecond\nlast without lf");
    struct Case {
        const char *name;
        bool listed;
    };
    // A carriage return belongs to the name: the line "carriage\r\n" lists "carriage\r" and not
    // "carriage". Case counts, and "with" or "last" fail because a line has to match in full, not
    // just at its start.
    const Case cases[] = {{"first", true},           {"with space", true}, {"second", true},
                          {"last without lf", true}, {"carriage", false},  {"carriage\r", true},
                          {"First", false},          {"with", false},      {"last", false}};
    for (const Case &c : cases)
        EXPECT_EQ(isListed(dir.path().string(), c.name), c.listed) << c.name;
}

TEST(HiddenList, NoListListsNothing) {
    TempDir dir;
    EXPECT_FALSE(isListed(dir.path().string(), "item"));
    // A folder that does not exist gives the same plain false as one without a list; an exception
    // here would fail the test.
    EXPECT_FALSE(isListed((dir / "missing").string(), "item"));
}

TEST(HiddenList, ListThatIsNoRegularFileListsNothing) {
    TempDir dir;
    const auto target = dir.file("elsewhere/list", "item\n");
    const auto linked = dir.folder("linked");
    fs::create_symlink(target, linked / ".hidden");
    EXPECT_FALSE(isListed(linked.string(), "item"));

    // A pipe in the list's place is not waited on.
    const auto piped = dir.folder("piped");
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so a plain open would hang the test instead of failing it.
    ASSERT_EQ(::mkfifo((piped / ".hidden").c_str(), 0600), 0);
    EXPECT_FALSE(isListed(piped.string(), "item"));

    const auto folder = dir.folder("folder");
    dir.folder("folder/.hidden");
    EXPECT_FALSE(isListed(folder.string(), "item"));
}

// GIO reads the whole list; so does the display, at any length and wherever a read
// of the list ends within a line.
TEST(HiddenList, AListOfAnyLengthIsReadWhole) {
    TempDir dir;
    std::string list;
    // Each name carries the list's size before it was added, so no two are alike: "filler-0\n" is
    // 9 bytes, which makes the next one "filler-9". The loop ends past three times listSizeLimit,
    // so "beyond" and "last" can be found only by reading on after that limit.
    while (list.size() < 3 * platform::hidden_list::listSizeLimit)
        list += "filler-" + std::to_string(list.size()) + "\n";
    list += "beyond\n" + std::string(100'000, 'y') + "\nlast";
    dir.file(".hidden", list);
    for (const char *name : {"filler-0", "beyond", "last"})
        EXPECT_TRUE(isListed(dir.path().string(), name)) << name;
    // Near misses of real lines: one character fewer or more than the 100,000 of the long line,
    // and the starts of "filler-0" and "last". A line cut or joined wrongly between two reads
    // could make one of them match.
    for (const std::string &name : {std::string("filler"), std::string(99'999, 'y'),
                                    std::string(100'001, 'y'), std::string("las")})
        EXPECT_FALSE(isListed(dir.path().string(), name)) << name.substr(0, 10);
}

TEST(HiddenList, ReadingAgreesWithGio) {
    if (std::system("command -v gio >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "gio is not installed";
    TempDir dir;
    // A single line twice listSizeLimit long pushes the names that matter behind the limit.
    std::string list(2 * platform::hidden_list::listSizeLimit, 'x');
    list += "\nlate\ncarriage\r\n with space\n";
    dir.file(".hidden", list);
    for (const char *name : {"late", "carriage", " with space", "never listed"}) {
        dir.file(name, "x");
        const std::string command = "gio info -a standard::is-hidden '" + (dir / name).string() +
                                    "' 2>/dev/null | grep -q 'standard::is-hidden: TRUE'";
        // The shell returns the status of the last command in a pipeline, here grep, so zero means
        // that gio reported the file as hidden.
        const bool gioHidden = std::system(command.c_str()) == 0;
        EXPECT_EQ(isListed(dir.path().string(), name), gioHidden) << name;
    }
}

// Edits from many threads at once each read, edit and replace the list; none may drop
// another's name.
TEST(HiddenList, ParallelEditsOfOneFolderAllLand) {
    TempDir dir;
    // An entry from before the edits, which has to survive all of them.
    dir.file(".hidden", "kept\n");
    constexpr int count = 20;
    std::vector<std::string> names;
    for (int index = 0; index < count; ++index)
        names.push_back(dir.file("item-" + std::to_string(index), "x").filename());
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (const std::string &name : names)
        threads.emplace_back([&, name] {
            // An exception leaving a thread's function would terminate the whole test program, so
            // errors are counted here and checked after the joins. The counter is atomic because
            // several threads may raise it at once.
            try {
                prepareListing(dir.path().string(), name, true).apply();
            } catch (const platform::Error &) {
                ++failures;
            }
        });
    for (std::thread &thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(isListed(dir.path().string(), "kept"));
    for (const std::string &name : names)
        EXPECT_TRUE(isListed(dir.path().string(), name)) << name;
}

// Each window's apply may run in a process of its own: the lock spans processes.
TEST(HiddenList, ParallelEditsFromSeveralProcessesAllLand) {
    TempDir dir;
    constexpr int count = 20;
    std::vector<pid_t> children;
    for (int index = 0; index < count; ++index) {
        const std::string name = dir.file("item-" + std::to_string(index), "x").filename();
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The child leaves through _exit on both paths, so it never returns into the test or
            // runs the exit handlers it inherited from the parent. Its exit status is the only
            // report the parent gets.
            try {
                prepareListing(dir.path().string(), name, true).apply();
            } catch (const platform::Error &) {
                ::_exit(1);
            }
            ::_exit(0);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // A child killed by a signal has no exit status, so WIFEXITED is checked before the status
        // is compared.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    for (int index = 0; index < count; ++index)
        EXPECT_TRUE(isListed(dir.path().string(), "item-" + std::to_string(index))) << index;
}
