/*
 * Puts files, folders and links into a trash below a temporary home and checks what arrives there.
 * Items go in either through moveToTrash, which throws on failure, or through the workspace
 * recycler, whose callback the helper recycle() turns into a blocking call. The fixture points
 * HOME and XDG_DATA_HOME into its temporary folder, so the expected entries in files/ and records
 * in info/ can be read straight from disk. Where trash-cli or gio is installed, those tools read
 * the same trash as a second opinion. Tests that need a mount of their own skip themselves unless
 * run as root.
 */
#include "platform/fs/freedesktop_trash.h"

#include "platform/fs/recycler.h"
#include "platform/runtime/dispatch.h"
#include "platform/system_call_faults.h"

#include "support/local_time_zone.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::freedesktop_trash::moveToTrash;

namespace {

// What the recycler handed to its callback, and whether the callback ran off the main thread.
struct Outcome {
    platform::RecycledItems recycled;
    std::optional<platform::Error> error;
    bool completedOffMain = false;
};

// Blocks until the callback has run, so a callback queued for the calling thread would hang the
// test. The promise is shared because a promise cannot be copied: the pointer keeps the lambda
// copyable and the promise alive until the callback is done with it.
Outcome recycle(std::vector<std::string> paths) {
    auto promise = std::make_shared<std::promise<Outcome>>();
    std::future<Outcome> outcome = promise->get_future();
    platform::workspaceRecycler().recycle(
        std::move(paths),
        [promise](platform::RecycledItems recycled, std::optional<platform::Error> error) {
            // The thread is asked for here, inside the callback, since after get() the answer
            // would be about the test's own thread.
            promise->set_value(
                {std::move(recycled), std::move(error), !platform::dispatch::isMainThread()});
        });
    return outcome.get();
}

// Zero stands for no error, so tests can compare with an errno value without checking the optional
// first.
long codeOf(const std::optional<platform::Error> &error) {
    return error ? error->code() : 0;
}

// Turns the throwing call into an errno value, 0 when the item was moved. Exceptions of other
// types pass through and fail the test.
long codeOfMoving(const fs::path &item) {
    try {
        moveToTrash(item.string());
        return 0;
    } catch (const platform::Error &error) {
        return error.code();
    }
}

// Inside single quotes the shell treats only the quote itself as special, so each one closes the
// string, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
std::string shellQuoted(const std::string &text) {
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What the command printed on its standard output; its errors are dropped.
std::string outputOf(const std::string &command) {
    std::string output;
    FILE *pipe = popen((command + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return output;
    // Text is appended by length, so null bytes in the output survive. The exit status is dropped:
    // a tool that fails shows only as missing text, which the callers' searches then report.
    char buffer[4096];
    while (size_t got = fread(buffer, 1, sizeof buffer, pipe))
        output.append(buffer, got);
    pclose(pipe);
    return output;
}

// The name goes to the shell unquoted, so pass plain command names only.
bool installed(const std::string &tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The daemon is looked for at this one path; on a system that keeps it elsewhere the gio test is
// skipped, not failed.
bool gioCanListTheTrash() {
    return installed("gio") && installed("dbus-run-session") &&
           fs::exists("/usr/libexec/gvfsd-trash");
}

// GIO needs its daemons on a session bus; each listing gets a private one.
std::string gioTrashListing() {
    return outputOf("dbus-run-session -- gio list -a trash::orig-path trash://");
}

// trash-list prints "YYYY-MM-DD hh:mm:ss PATH" for each item of every trash it finds.
bool trashListShows(const std::string &listing, const std::string &path) {
    // Anchored at the end: the date and one space must come directly before the path. A listed
    // /backup/x/a therefore does not count as /x/a, because "/backup" stands between the date and
    // the match.
    static const std::regex date(R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d $)");
    const std::string line = path + "\n";
    // The search goes on after a rejected match, as an earlier line may merely end in the same
    // text. The newline added to the path keeps it from matching the beginning of a longer one.
    for (size_t at = listing.find(line); at != std::string::npos; at = listing.find(line, at + 1)) {
        // The line's start is sought backwards from the path's first character, so a newline
        // within the path does no harm. On the first line there is no newline before it, and the
        // start is 0.
        const size_t start =
            listing.rfind('\n', at) == std::string::npos ? 0 : listing.rfind('\n', at) + 1;
        if (std::regex_search(listing.substr(start, at - start), date))
            return true;
    }
    return false;
}

// A folder that does not exist gives an empty set instead of an exception, so a test can expect
// nothing in info/ or files/ whether or not the trash was ever made.
std::set<std::string> namesIn(const fs::path &folder) {
    std::set<std::string> names;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(folder, error))
        names.insert(entry.path().filename().string());
    return names;
}

// Local time in the form of a record's DeletionDate. Every field has a fixed width and the largest
// unit comes first, so comparing two such strings as text compares the times.
std::string localNow() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    return text;
}

// A file system mounted on `at` while it lives; only root may mount.
struct ScopedMount {
    // Stays empty when the mount was not made, which is how tests learn that they must skip; the
    // destructor then unmounts nothing.
    fs::path point;
    ScopedMount(const fs::path &at, const char *source, const char *type, unsigned long flags = 0) {
        if (geteuid() == 0 && mount(source, at.c_str(), type, flags, nullptr) == 0)
            point = at;
    }
    ~ScopedMount() {
        // Detaching takes the mount out of the tree at once even if something in it is still open,
        // so that the temporary folder below can be removed.
        if (!point.empty())
            umount2(point.c_str(), MNT_DETACH);
    }
};

// Gives each test its own home and an initially absent trash. The order of the members matters:
// dir has to exist before home is made in it, and trash and both variables are derived from home.
class FreedesktopTrash : public ::testing::Test {
protected:
    TempDir dir;
    fs::path home = dir.folder("home");
    fs::path trash = home / ".local/share/Trash";
    ScopedEnv homeVariable{"HOME", home.string()};
    ScopedEnv dataHomeVariable{"XDG_DATA_HOME", (home / ".local/share").string()};

    // Only the last component of the entry is used: files/report.2.pdf leads to
    // info/report.2.pdf.trashinfo. It reads the home trash alone; the mount tests open their
    // records themselves.
    std::string recordOf(const fs::path &entry) const {
        return contentsOfFile(trash / "info" / (entry.filename().string() + ".trashinfo"));
    }
};

// One awkward file name and the form in which each tool prints it. The label is also written into
// the file, so its contents tell which item an entry is.
struct OddName {
    const char *label;
    std::string name;
    std::string shownByTrashList;
    std::string shownByGio;
};

const std::vector<OddName> oddNames = {
    {"space", "with space.txt", "with space.txt", "with space.txt"},
    {"percent", "100%.txt", "100%.txt", "100%.txt"},
    {"URL marks", "a+b #c?d&e=f", "a+b #c?d&e=f", "a+b #c?d&e=f"},
    {"newline", "line\nbreak", "line\nbreak", "line\\x0abreak"},
    // GIO shows every byte outside printable ASCII as "\xNN"; trash-list decodes the path
    // as UTF-8, replacing what is not.
    {"UTF-8", "caf\xC3\xA9.txt", "caf\xC3\xA9.txt", "caf\\xc3\\xa9.txt"},
    {"not UTF-8", "caf\xE9.txt", "caf\xEF\xBF\xBD.txt", "caf\\xe9.txt"},
};

class FreedesktopTrashReaders : public FreedesktopTrash {
protected:
    // Base class members are initialised first, so dir is ready here.
    fs::path items = dir.folder("items");

    // A failed ASSERT leaves this helper only; the calling test carries on and reads the listing.
    void recycleOddNames() {
        std::vector<std::string> paths;
        for (const OddName &odd : oddNames)
            paths.push_back(dir.file("items/" + odd.name, odd.label).string());
        Outcome outcome = recycle(paths);
        ASSERT_EQ(codeOf(outcome.error), 0);
        // Checked before the loop, which indexes the result by position: pairs of former path and
        // entry are expected in the order of the input.
        ASSERT_EQ(outcome.recycled.size(), oddNames.size());
        for (size_t i = 0; i < oddNames.size(); ++i) {
            SCOPED_TRACE(oddNames[i].label);
            EXPECT_EQ(outcome.recycled[i].first, paths[i]);
            EXPECT_EQ(fs::path(outcome.recycled[i].second).parent_path(), trash / "files");
            EXPECT_EQ(contentsOfFile(outcome.recycled[i].second), oddNames[i].label);
            EXPECT_FALSE(fs::exists(fs::symlink_status(paths[i])));
        }
    }
};

TEST_F(FreedesktopTrashReaders, TrashListShowsOddNamesAtTheirPaths) {
    if (!installed("trash-list"))
        GTEST_SKIP() << "trash-list (trash-cli) is not installed";
    recycleOddNames();
    const std::string listing = outputOf("trash-list");
    for (const OddName &odd : oddNames)
        EXPECT_TRUE(trashListShows(listing, (items / odd.shownByTrashList).string()))
            << odd.label << " in:\n"
            << listing;
}

TEST_F(FreedesktopTrashReaders, GioShowsOddNamesAtTheirPaths) {
    if (!gioCanListTheTrash())
        GTEST_SKIP() << "gio, dbus-run-session or gvfsd-trash is not installed";
    recycleOddNames();
    const std::string listing = gioTrashListing();
    // The tab and attribute name before the path and the newline after it make the match cover the
    // whole value, not a part of a longer path.
    for (const OddName &odd : oddNames)
        EXPECT_NE(listing.find("\ttrash::orig-path=" + (items / odd.shownByGio).string() + "\n"),
                  std::string::npos)
            << odd.label << " in:\n"
            << listing;
}

TEST_F(FreedesktopTrash, RecordIsWrittenWithEncodedPathAndLocalDate) {
    // Far from UTC, so a date written in UTC would fall outside the bracket.
    LocalTimeZone zone("Pacific/Kiritimati");
    // A space, a percent sign and a byte outside ASCII must come out as %20, %25 and %E9, while ~
    // _ - and . stay as they are.
    fs::path item = dir.file("items/a b%c~_-.d\xE9", "x");
    const std::string before = localNow();
    const std::string entry = moveToTrash(item.string());
    const std::string after = localNow();

    std::smatch match;
    const std::string record = recordOf(entry);
    // The whole record has to match, so extra lines fail. The record is a named string because the
    // match points into it, and the ASSERT guards the groups read below.
    ASSERT_TRUE(std::regex_match(record, match,
                                 std::regex("\\[Trash Info\\]\nPath=(.*)\nDeletionDate=(.*)\n")))
        << record;
    // The folder part is compared unencoded, which relies on the temporary path having no
    // character that needs encoding.
    EXPECT_EQ(match[1].str(), (dir / "items").string() + "/a%20b%25c~_-.d%E9");
    // Both bounds are inclusive because the times have whole seconds, and all three may be equal.
    EXPECT_GE(match[2].str(), before);
    EXPECT_LE(match[2].str(), after);
    struct stat status {};
    ASSERT_EQ(stat((trash / "files").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
}

TEST_F(FreedesktopTrash, SameNameTwiceKeepsBothAndEachRestoresToItsPlace) {
    // Every byte value once, null and newline included, so damage to any of them on the way into
    // the trash and back would show.
    std::string bytes;
    for (int byte = 0; byte < 256; ++byte)
        bytes += static_cast<char>(byte);
    fs::path first = dir.file("one/report.pdf", bytes);
    fs::path second = dir.file("two/report.pdf", "second");
    Outcome outcome = recycle({first.string(), second.string()});
    ASSERT_EQ(codeOf(outcome.error), 0);
    ASSERT_EQ(outcome.recycled.size(), 2u);
    EXPECT_EQ(outcome.recycled[0].second, (trash / "files/report.pdf").string());
    // The number goes before the extension, so the second report.pdf becomes report.2.pdf and
    // keeps its type.
    EXPECT_EQ(outcome.recycled[1].second, (trash / "files/report.2.pdf").string());
    EXPECT_NE(recordOf(outcome.recycled[1].second).find("Path=" + second.string() + "\n"),
              std::string::npos);

    // Everything above has been checked by now; a missing trash-cli skips only the round trip
    // through its tools.
    if (!installed("trash-list") || !installed("trash-restore"))
        GTEST_SKIP() << "trash-cli is not installed";
    const std::string listing = outputOf("trash-list");
    EXPECT_TRUE(trashListShows(listing, first.string())) << listing;
    EXPECT_TRUE(trashListShows(listing, second.string())) << listing;
    // trash-restore offers the items below the folder given and asks for a number.
    outputOf("echo 0 | trash-restore " + shellQuoted(first.parent_path().string()));
    // Only one item came from one/, so number 0 is the right one, and the namesake from two/ must
    // still be in the trash.
    EXPECT_EQ(contentsOfFile(first), bytes);
    EXPECT_FALSE(fs::exists(second));
    outputOf("echo 0 | trash-restore " + shellQuoted(second.parent_path().string()));
    EXPECT_EQ(contentsOfFile(second), "second");
}

TEST_F(FreedesktopTrash, NameTooLongForItsRecordIsShortenedInTheTrash) {
    // The name has 244 bytes, 254 with ".trashinfo", just within the usual limit of 255. The
    // second item needs another name, and a plain ".2" would bring its record to 256, so something
    // has to be cut.
    const std::string name = std::string(240, 'n') + ".txt";
    fs::path first = dir.file("one/" + name, "first");
    fs::path second = dir.file("two/" + name, "second");
    Outcome outcome = recycle({first.string(), second.string()});
    ASSERT_EQ(codeOf(outcome.error), 0);
    ASSERT_EQ(outcome.recycled.size(), 2u);
    std::set<std::string> entries;
    for (const auto &[former, entry] : outcome.recycled) {
        const std::string entryName = fs::path(entry).filename().string();
        EXPECT_LE(entryName.size() + std::string(".trashinfo").size(), 255u);
        EXPECT_TRUE(entryName.ends_with(".txt")) << entryName;
        // Shortening concerns the entry only; the record must keep the full former path, or the
        // item could not be restored under its own name.
        EXPECT_NE(recordOf(entry).find("Path=" + former + "\n"), std::string::npos);
        entries.insert(entryName);
    }
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(contentsOfFile(outcome.recycled[1].second), "second");
}

TEST_F(FreedesktopTrash, LinkGoesToTheTrashNotWhatItLeadsTo) {
    fs::path target = dir.file("target", "kept");
    fs::path link = dir / "link";
    fs::create_symlink(target, link);
    const std::string entry = moveToTrash(link.string());
    EXPECT_TRUE(fs::is_symlink(entry));
    EXPECT_EQ(fs::read_symlink(entry), target);
    EXPECT_EQ(contentsOfFile(target), "kept");
    // symlink_status looks at the link itself, so the answer does not depend on the target, which
    // still exists.
    EXPECT_FALSE(fs::exists(fs::symlink_status(link)));
}

// The missing item stands between two good ones to show that its error neither stops the items
// after it nor undoes those before. The result lists only what was moved.
TEST_F(FreedesktopTrash, MissingItemMidListFailsAloneAndLeavesNoRecord) {
    fs::path a = dir.file("a", "a");
    fs::path missing = dir / "missing";
    fs::path c = dir.file("c", "c");
    Outcome outcome = recycle({a.string(), missing.string(), c.string()});

    EXPECT_TRUE(outcome.completedOffMain);
    EXPECT_EQ(codeOf(outcome.error), ENOENT);
    const platform::RecycledItems expected = {{a.string(), (trash / "files/a").string()},
                                              {c.string(), (trash / "files/c").string()}};
    EXPECT_EQ(outcome.recycled, expected);
    EXPECT_EQ(namesIn(trash / "info"), (std::set<std::string>{"a.trashinfo", "c.trashinfo"}));
}

TEST_F(FreedesktopTrash, RefusedMoveTakesItsRecordBackAndTellsWhy) {
    fs::path item = dir.file("items/item", "stays");
    // Both folders are made in advance so that files/ alone can be closed to writing. info/ still
    // accepts a record, which leaves something to take back when the move is refused.
    fs::create_directories(trash / "files");
    fs::create_directories(trash / "info");
    if (geteuid() == 0) {
        // Root passes every permission check: the move is made by the unprivileged user,
        // who owns everything here but may not write into files/.
        fs::permissions(dir.path(), fs::perms::others_exec, fs::perm_options::add);
        // The iterator yields what lies below the temporary folder but not the folder itself,
        // hence the permission to pass through it given above. lchown changes a link itself, never
        // its target.
        for (const auto &entry : fs::recursive_directory_iterator(dir.path()))
            ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0);
    }
    fs::permissions(trash / "files", fs::perms::owner_read | fs::perms::owner_exec);

    // The same item serves both passes, since a refused move leaves it in place.
    for (const bool noReplaceRefused : {false, true}) {
        SCOPED_TRACE(noReplaceRefused ? "without RENAME_NOREPLACE" : "with RENAME_NOREPLACE");
        // Filled in the second pass only, and destroyed at the end of that pass.
        std::optional<system_call_faults::NoReplaceRefused> refused;
        if (noReplaceRefused)
            refused.emplace();
        // The result is a single int, so the expected EACCES is mapped to 0 and any other outcome
        // to 1.
        const int code = runUnprivileged([&] { return codeOfMoving(item) == EACCES ? 0 : 1; });
        EXPECT_EQ(code, 0);
        EXPECT_EQ(contentsOfFile(item), "stays");
        EXPECT_TRUE(namesIn(trash / "info").empty());
    }
}

// Where the file system refuses RENAME_NOREPLACE, as FUSE ones do, an entry in files/
// that has no record (another tool's, or left by a crash) is still never replaced: the
// item takes the next free name.
TEST_F(FreedesktopTrash, WithoutNoReplaceAnEntryWithoutARecordStays) {
    struct Case {
        const char *label;
        /// The file made; the item trashed is its folder where `folder` is set.
        std::string item;
        // A path below files/ that is created without a record before the item is trashed.
        std::string stray;
        // Where the item's contents should end up below files/. For a folder this includes the
        // file inside, so only the first component is the entry's name.
        std::string entry;
        bool folder = false;
    };
    for (const Case &trashed :
         {Case{"file", "items/report.pdf", "report.pdf", "report.2.pdf"},
          Case{"folder", "items/album/photo", "album/photo", "album.2/photo", true},
          Case{"file on a folder's name", "items/notes", "notes/inner", "notes.2"}}) {
        SCOPED_TRACE(trashed.label);
        const fs::path contents = dir.file(trashed.item, "new");
        const fs::path item = trashed.folder ? contents.parent_path() : contents;
        const fs::path stray = trash / "files" / trashed.stray;
        fs::create_directories(stray.parent_path());
        { std::ofstream(stray) << "stray bytes"; }

        std::string entry;
        {
            // Limited to the move by its block; the checks afterwards run without it.
            system_call_faults::NoReplaceRefused refused;
            entry = moveToTrash(item.string());
        }
        // The first component is the entry: album.2/photo gives album.2.
        EXPECT_EQ(fs::path(entry), trash / "files" / fs::path(trashed.entry).begin()->string());
        EXPECT_EQ(contentsOfFile(stray), "stray bytes");
        EXPECT_EQ(contentsOfFile(trash / "files" / trashed.entry), "new");
        EXPECT_FALSE(fs::exists(item));
        EXPECT_NE(recordOf(entry).find("Path=" + item.string() + "\n"), std::string::npos);
    }
    // The three cases share one trash, so the records add up. The strays still have none.
    EXPECT_EQ(namesIn(trash / "info"),
              (std::set<std::string>{"report.2.pdf.trashinfo", "album.2.trashinfo",
                                     "notes.2.trashinfo"}));
}

TEST_F(FreedesktopTrash, TheTrashItsPartsAndWhatHoldsItAreRefused) {
    // Trashing something first creates the trash, so that its parts exist and can be tried, and
    // supplies an entry already inside it.
    fs::path kept = fs::path(moveToTrash(dir.file("kept", "k").string()));
    // The trash, its two parts, an entry in it and folders above it. Moving one of the latter
    // would put the trash inside itself.
    for (const fs::path &item : {trash, trash / "files", trash / "info", kept, home,
                                 home / ".local", fs::path(dir.path())}) {
        EXPECT_EQ(codeOfMoving(item), EINVAL) << item;
        EXPECT_TRUE(fs::exists(item)) << item;
    }
    EXPECT_EQ(namesIn(trash / "info"), std::set<std::string>{"kept.trashinfo"});
    EXPECT_EQ(namesIn(trash / "files"), std::set<std::string>{"kept"});
}

// One layout of a mount's top folder. prepare is a plain function pointer, so its lambdas cannot
// capture anything and get the top as an argument.
struct MountTrashCase {
    const char *label;
    /// Prepares $topdir/.Trash (or not) on the fresh mount.
    void (*prepare)(const fs::path &top);
    /// The trash the item is expected in, relative to the top.
    std::string expectedTrash;
    /// A folder that must not be made.
    std::string untouched;
};

TEST_F(FreedesktopTrash, ItemOnAnotherMountGoesToThatMountsTrash) {
    const std::string uid = std::to_string(getuid());
    // Only a real folder with the sticky bit is accepted as .Trash, with a subfolder per user id.
    // In the other three cases the item belongs in .Trash-<uid>, and untouched names the place a
    // wrong choice would have created.
    const std::vector<MountTrashCase> cases = {
        {"no shared trash", [](const fs::path &) {}, ".Trash-" + uid, ".Trash"},
        {"sticky shared trash",
         [](const fs::path &top) {
             fs::create_directory(top / ".Trash");
             // Set separately because the mode given at creation is cut down by the umask.
             fs::permissions(top / ".Trash", fs::perms::all | fs::perms::sticky_bit);
         },
         ".Trash/" + uid, ".Trash-" + uid},
        {"shared trash is a link",
         [](const fs::path &top) {
             fs::create_directory(top / "elsewhere");
             fs::permissions(top / "elsewhere", fs::perms::all | fs::perms::sticky_bit);
             // The folder behind the link has the right permissions, so being a link is the only
             // reason to refuse it.
             fs::create_directory_symlink("elsewhere", top / ".Trash");
         },
         ".Trash-" + uid, "elsewhere/" + uid},
        {"shared trash not sticky",
         [](const fs::path &top) {
             fs::create_directory(top / ".Trash");
             // Open to everyone but not sticky: other users could rename or remove what is in it.
             fs::permissions(top / ".Trash", fs::perms::all);
         },
         ".Trash-" + uid, ".Trash/" + uid},
    };
    for (const MountTrashCase &mountCase : cases) {
        SCOPED_TRACE(mountCase.label);
        // Each case gets a new, empty file system, unmounted at the end of its pass.
        ScopedMount mounted(dir.folder(std::string("mount ") + mountCase.label), "tmpfs", "tmpfs");
        if (mounted.point.empty())
            GTEST_SKIP() << "mounting a tmpfs needs root";
        const fs::path &top = mounted.point;
        // Has to follow the mount, which would hide anything made in the folder earlier.
        mountCase.prepare(top);
        fs::path item = top / "sub" / "item.txt";
        fs::create_directories(item.parent_path());
        { std::ofstream(item) << "on the mount"; }

        Outcome outcome = recycle({item.string()});
        ASSERT_EQ(codeOf(outcome.error), 0);
        ASSERT_EQ(outcome.recycled.size(), 1u);
        const fs::path trashOnMount = top / mountCase.expectedTrash;
        EXPECT_EQ(outcome.recycled[0].second, (trashOnMount / "files/item.txt").string());
        EXPECT_EQ(contentsOfFile(outcome.recycled[0].second), "on the mount");
        // Below a mount's top the record's path is relative to that top.
        EXPECT_NE(
            contentsOfFile(trashOnMount / "info/item.txt.trashinfo").find("\nPath=sub/item.txt\n"),
            std::string::npos);
        EXPECT_FALSE(fs::exists(top / mountCase.untouched));
        // The home trash must stay empty: the item is renamed within its own file system, not
        // copied across.
        EXPECT_TRUE(namesIn(trash / "files").empty());
        if (installed("trash-list")) {
            EXPECT_TRUE(trashListShows(outputOf("trash-list"), item.string()));
        }
    }
}

TEST_F(FreedesktopTrash, ItemWhoseMountHasNoUsableTrashStaysAndIsNeverCopied) {
    ScopedMount mounted(dir.folder("read-only"), "tmpfs", "tmpfs");
    if (mounted.point.empty())
        GTEST_SKIP() << "mounting a tmpfs needs root";
    fs::path item = mounted.point / "item";
    { std::ofstream(item) << "stays"; }
    // The item has to be written before this, as nothing can be created on the mount afterwards.
    ASSERT_EQ(mount(nullptr, mounted.point.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);

    Outcome outcome = recycle({item.string()});
    // No trash can be made on a read-only mount. The home trash is writable, but reaching it would
    // take a copy, so the error is reported and the item stays.
    EXPECT_EQ(codeOf(outcome.error), EROFS);
    EXPECT_TRUE(outcome.recycled.empty());
    EXPECT_EQ(contentsOfFile(item), "stays");
    EXPECT_TRUE(namesIn(trash / "files").empty());
}

TEST_F(FreedesktopTrash, ItemOnABindMountOfTheHomesFileSystemGoesToThatMountsTrash) {
    // Same device as the home trash, yet no rename reaches it from another mount.
    ScopedMount bound(dir.folder("bound"), dir.folder("source").c_str(), nullptr, MS_BIND);
    if (bound.point.empty())
        GTEST_SKIP() << "bind mounts need root";
    fs::path item = bound.point / "item";
    { std::ofstream(item) << "bound"; }

    Outcome outcome = recycle({item.string()});
    ASSERT_EQ(codeOf(outcome.error), 0);
    ASSERT_EQ(outcome.recycled.size(), 1u);
    // The bound folder has no .Trash, so the folder named after the user id is expected at the
    // mount's top.
    const fs::path mountTrash = bound.point / (".Trash-" + std::to_string(getuid()));
    EXPECT_EQ(outcome.recycled[0].second, (mountTrash / "files/item").string());
    // The item lies directly at the mount's top, so its relative path is the bare name.
    EXPECT_NE(contentsOfFile(mountTrash / "info/item.trashinfo").find("\nPath=item\n"),
              std::string::npos);
    EXPECT_TRUE(namesIn(trash / "info").empty());
    EXPECT_TRUE(namesIn(trash / "files").empty());
}

} // namespace
