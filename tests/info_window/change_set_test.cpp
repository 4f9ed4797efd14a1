/*
 * Checks applyEdits, which writes a set of edits to one file and returns a sentence for each step
 * that failed, on real files in temporary folders. A test fills in just the edits it wants
 * written, applies them, and looks at the failures and, where it matters, at what is then on disk.
 * Files start with dates at one fixed instant, so a date written unasked shows. The tests of
 * refused rights need root to give files away and then apply the edits as an unprivileged user;
 * those of date ranges mount small ext4 and FAT images. Both kinds are skipped where the machine
 * does not allow them.
 */
#include "info_window/change_set.h"

#include "platform/fs/hidden_list.h"
#include "utilities/extended_attributes.h"
#include "utilities/file_system.h"

#include "support/file_times.h"
#include "support/log_capture.h"
#include "support/path_at.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;
using Date = FileAttributeView::Date;
using testing::ElementsAre;
using testing::IsEmpty;
using namespace std::chrono_literals;

namespace {

// Used as owner and as group. It has to be the user runUnprivileged runs as, or the files given to
// it here would not be that user's.
constexpr uid_t nobody = 65534;

// Reads the date of a link itself rather than of its target. When lstat fails the test is marked
// failed but goes on, with the zeroed status giving the start of 1970.
Date modifiedOf(const fs::path &file) {
    struct stat status {};
    EXPECT_EQ(::lstat(file.c_str(), &status), 0) << file;
    return platform::dateFromSeconds(status.st_mtim.tv_sec, status.st_mtim.tv_nsec);
}

// Midnight UTC of a civil date.
Date civil(std::chrono::year_month_day day) {
    // Days are counted from 1970-01-01, so earlier dates are negative: 1900-01-01 is day -25567.
    return Date(platform::DateDuration(std::chrono::sys_days(day).time_since_epoch()));
}

bool listed(const fs::path &file) {
    // The flag is a name in a list kept by the folder, not a property of the file, so the folder
    // and the name are asked for separately.
    return platform::hidden_list::isListed(file.parent_path().string(), file.filename().string());
}

// 2017-07-14 02:40:00 UTC. A whole, even second within the range of both ext4 and FAT, so the
// mounted images can keep it as a modification date unchanged.
const Date readLongAgo = Date(1'500'000'000s);

class ChangeSet : public testing::Test {
protected:
    void SetUp() override {
        file = dir.file("doc.txt", "v1");
        // Set after the file is written, since writing moves the modification date to now.
        setFileTimes(file, readLongAgo, readLongAgo);
    }

    TempDir dir;
    fs::path file;
};

TEST_F(ChangeSet, HiddenFlagAloneIsWrittenWithoutTouchingTheDates) {
    ChangeSetEdits edits;
    edits.isInvisible = true;
    const ChangeSetResult result = applyEdits(edits, pathAt(file));
    EXPECT_THAT(result.failures, IsEmpty());
    EXPECT_TRUE(listed(file));
    EXPECT_EQ(modifiedOf(file), readLongAgo);
}

// The only edit is the hidden flag, and the list refuses it: nothing else would tell the
// user that the flag did not land.
TEST_F(ChangeSet, RefusedHiddenFlagIsReportedWhenItIsTheOnlyEdit) {
    // Each case spoils the folder's .hidden list in one way and gives the full sentence expected.
    // A single link is enough for the first message, which is the system's text for ELOOP.
    const struct {
        const char *label;
        std::function<void(const TempDir &)> breakList;
        std::string failure;
    } cases[] = {
        {"the list is a link",
         [](const TempDir &d) { fs::create_symlink(d.file("elsewhere", "a\n"), d / ".hidden"); },
         "The hidden flag could not be written: Too many levels of symbolic links."},
        {"the list is too long",
         [](const TempDir &d) {
             // One byte past the limit, the smallest size that has to be refused.
             d.file(".hidden", std::string(platform::hidden_list::listSizeLimit + 1, 'x'));
         },
         "The hidden flag could not be written: The folder's .hidden list is longer than 1 "
         "MiB, too long to be rewritten safely."},
        {"the list is a folder", [](const TempDir &d) { d.folder(".hidden"); },
         "The hidden flag could not be written: Invalid argument."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // A new folder for each case, so that one spoiled list does not carry over to the next.
        TempDir folder;
        const fs::path item = folder.file("item", "x");
        c.breakList(folder);
        ChangeSetEdits edits;
        edits.isInvisible = true;
        // Capturing starts after the setup, so the single error expected below has to come from
        // applying the edit.
        LogCapture capture;
        const ChangeSetResult result = applyEdits(edits, pathAt(item));
        EXPECT_THAT(result.failures, ElementsAre(c.failure));
        EXPECT_EQ(capture.texts(platform::log::Severity::Error).size(), 1u);
    }
}

TEST_F(ChangeSet, UnreadableHiddenListIsReportedWhenTheFlagIsTheOnlyEdit) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a list the user cannot read needs root to make";
    ASSERT_EQ(::chown(dir.path().c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
    // The list stays root's while the folder belongs to the user, who could therefore replace the
    // list without being able to read it. The edit must fail instead, or the names already in it
    // would be lost.
    const fs::path list = dir.file(".hidden", "secret\n");
    ASSERT_EQ(::chmod(list.c_str(), 0600), 0);
    ChangeSetEdits edits;
    edits.isInvisible = true;
    // The comparison is made inside the unprivileged run and comes out as 0 or 1, so a mismatch
    // shows here as 1, without the texts.
    const int result = runUnprivileged([&] {
        return applyEdits(edits, pathAt(file)).failures ==
                       std::vector<std::string>{
                           "The hidden flag could not be written: Permission denied."}
                   ? 0
                   : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(contentsOfFile(list), "secret\n");
}

// A folder of the user's holding a file of someone else's: the list is the user's to
// write, the file's dates are not, and they are not asked for.
TEST_F(ChangeSet, HidingAnotherUsersFileInTheUsersFolderSucceeds) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user needs root to make";
    // The file stays root's. An attempt to set its dates would be refused, so an empty list of
    // failures also shows that none was made.
    ASSERT_EQ(::chown(dir.path().c_str(), nobody, nobody), 0);
    ChangeSetEdits edits;
    edits.isInvisible = true;
    const int result = runUnprivileged([&] {
        const ChangeSetResult written = applyEdits(edits, pathAt(file));
        return written.failures.empty() ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(listed(file));
    EXPECT_EQ(modifiedOf(file), readLongAgo);
}

// The user's own file in a folder the user cannot write: the date lands, the flag does
// not, and the alert says exactly that.
TEST_F(ChangeSet, PartialWriteNamesOnlyWhatDidNotLand) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a folder of another user needs root to make";
    // Others may enter the folder and reach the file, but only the owner, root, may write there,
    // so the list cannot be created.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(::chown(file.c_str(), nobody, nobody), 0);
    ChangeSetEdits edits;
    // One day after the start of 1970, well away from the date the file starts with.
    edits.modified = Date(86400s);
    edits.isInvisible = true;
    const int result = runUnprivileged([&] {
        const ChangeSetResult written = applyEdits(edits, pathAt(file));
        return written.failures ==
                       std::vector<std::string>{
                           "The hidden flag could not be written: Permission denied."}
                   ? 0
                   : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(modifiedOf(file), Date(86400s));
    EXPECT_FALSE(listed(file));
}

TEST_F(ChangeSet, EveryStepsAlertTextNamesItsValue) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "a file of another user needs root to make";
    // The unprivileged user may write the folder but not the root-owned file.
    ASSERT_EQ(::chown(dir.path().c_str(), nobody, nobody), 0);
    // The hidden flag is left out because it would succeed here: the folder is the user's to
    // write.
    ChangeSetEdits edits;
    edits.modified = Date(86400s);
    edits.accessed = Date(86400s);
    edits.access = FilePermissions::ownerRead() | FilePermissions::ownerWrite();
    edits.finderComment = "comment";
    // The comparison depends on order, so this is also the order the steps must report in. Both
    // dates share one sentence, and a step that fails does not stop the next. Setting dates or
    // rights takes ownership of the file, while the comment is refused for lack of write
    // permission, hence the different reasons.
    const std::vector<std::string> expected = {
        "The modification date and the access date could not be written: Operation not "
        "permitted.",
        "The access rights could not be written: Operation not permitted.",
        "The Finder comment could not be written: Permission denied."};
    const int result = runUnprivileged([&] {
        const ChangeSetResult written = applyEdits(edits, pathAt(file));
        return written.failures == expected ? 0 : 1;
    });
    EXPECT_EQ(result, 0);
    EXPECT_EQ(modifiedOf(file), readLongAgo);
}

// A small file system on a loop device, made by `mkfs` and mounted with `options`, holding
// one file whose dates are readLongAgo.
class MountedImage : public testing::Test {
protected:
    // Runs before the members are destroyed, so the image is detached by the time the temporary
    // folder goes. MNT_DETACH takes it out of the tree even if something still has it in use.
    void TearDown() override {
        if (mounted)
            ::umount2(mountPoint.c_str(), MNT_DETACH);
    }

    // Whether the image could be made and mounted: it takes root, a loop device and the
    // file system's tools.
    bool mount(const std::string &mkfs, const std::string &options) {
        if (::geteuid() != 0)
            return false;
        const fs::path image = dir / "small.img";
        mountPoint = dir.folder("mounted");
        // The steps are joined so that the first failure ends the chain. The options follow "loop"
        // directly, so they must be empty or begin with a comma: ",tz=UTC" gives "-o loop,tz=UTC".
        const std::string make = "truncate -s 8M '" + image.string() + "' && " + mkfs + " '" +
                                 image.string() + "' >/dev/null 2>&1 && mount -o loop" + options +
                                 " '" + image.string() + "' '" + mountPoint.string() +
                                 "' 2>/dev/null";
        mounted = std::system(make.c_str()) == 0;
        // The file is made after mounting; one made earlier in that folder would be hidden beneath
        // the mounted image.
        if (mounted) {
            file = mountPoint / "doc.txt";
            std::ofstream(file) << "v1";
            setFileTimes(file, readLongAgo, readLongAgo);
        }
        return mounted;
    }

    TempDir dir;
    fs::path mountPoint;
    bool mounted = false;
    fs::path file;
};

// lstat does not read the file's contents, so looking at the access date does not change it.
Date accessedOf(const fs::path &file) {
    struct stat status {};
    EXPECT_EQ(::lstat(file.c_str(), &status), 0) << file;
    return platform::dateFromSeconds(status.st_atim.tv_sec, status.st_atim.tv_nsec);
}

constexpr const char *notStored = "could not be written: the file system cannot store that date.";

// ext4 keeps dates from 1901-12-13 on, and with 128-byte inodes none after 2038-01-19,
// the last second there being 03:14:07.
TEST_F(MountedImage, Ext4DateOutOfRangeIsRefusedAndTheOldDateKept) {
    using namespace std::chrono;
    if (!mount("mkfs.ext4 -q -F -I 128", ""))
        GTEST_SKIP() << "no root, loop device or ext4 tools here";
    // One date before the range and two after it. The last is 04:00:00 on the final day, 45
    // minutes and 53 seconds past the last second that fits, so comparing days alone would miss
    // it.
    for (const Date date : {civil(1900y / January / 1), civil(2040y / January / 1),
                            civil(2038y / January / 19) + 4h}) {
        ChangeSetEdits edits;
        edits.modified = date;
        const ChangeSetResult result = applyEdits(edits, pathAt(file));
        EXPECT_THAT(result.failures,
                    ElementsAre(std::string("The modification date ") + notStored));
        // The kernel may clamp a date out of range instead of refusing it, so the date on disk is
        // checked as well as the message.
        EXPECT_EQ(modifiedOf(file), readLongAgo);
    }
    // The nanoseconds a 128-byte inode cannot keep are lost as touch loses them.
    ChangeSetEdits precise;
    // The extra second tells a date that was written from the old one; the 123 ns must be dropped
    // without a failure.
    precise.modified = readLongAgo + 1s + 123ns;
    EXPECT_THAT(applyEdits(precise, pathAt(file)).failures, IsEmpty());
    EXPECT_EQ(modifiedOf(file), readLongAgo + 1s);
}

// FAT keeps modification dates to two seconds and access dates to the day, from 1980
// to 2107.
TEST_F(MountedImage, FatKeepsEditedDatesAtItsPrecisionAndRefusesThoseOutOfRange) {
    using namespace std::chrono;
    // FAT stores local times, so the zone is fixed to make the expected values the same on every
    // machine.
    if (!mount("mkfs.vfat", ",tz=UTC"))
        GTEST_SKIP() << "no root, loop device or mkfs.vfat here";
    const Date day = civil(2021y / June / 15);
    ChangeSetEdits edits;
    // 13:45:17.5 comes back as 13:45:16 for the modification date, cut down to an even second, and
    // as midnight for the access date. Neither loss counts as a failure.
    edits.accessed = day + 13h + 45min + 17s + 500ms;
    edits.modified = day + 13h + 45min + 17s + 500ms;
    EXPECT_THAT(applyEdits(edits, pathAt(file)).failures, IsEmpty());
    EXPECT_EQ(accessedOf(file), day);
    EXPECT_EQ(modifiedOf(file), day + 13h + 45min + 16s);

    // The day before the range begins and 30 seconds after it ends. Both dates are refused
    // together, so they share one sentence.
    for (const Date date : {civil(1979y / December / 31), civil(2108y / January / 1) + 30s}) {
        ChangeSetEdits outOfRange;
        outOfRange.accessed = date;
        outOfRange.modified = date;
        EXPECT_THAT(
            applyEdits(outOfRange, pathAt(file)).failures,
            ElementsAre(std::string("The modification date and the access date ") + notStored));
        // What must survive is the pair stored by the edit above, not the dates the file started
        // with.
        EXPECT_EQ(accessedOf(file), day);
        EXPECT_EQ(modifiedOf(file), day + 13h + 45min + 16s);
    }
}

} // namespace
