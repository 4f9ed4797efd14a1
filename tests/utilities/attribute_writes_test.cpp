/*
 * Checks that attribute updates reach the disk and touch nothing else: a value is set on a mutable
 * copy, the copy is handed to the file system under test, and the file is read back with raw calls
 * such as lstat and getxattr. Basic values that cannot be written arrive together in one
 * exception, while POSIX and Finder updates raise a single error, so two helpers turn these into
 * codes that can be compared. The tests share a fixture that makes one file with known times in a
 * fresh folder. Where the birth time is unavailable, tests that need a matching creation date
 * skip.
 */
#include "platform/error.h"
#include "platform/fs/hidden_list.h"
#include "platform/plist/property_list.h"
#include "utilities/attribute_views.h"
#include "utilities/file_system.h"
#include "utilities/mutable_apple_attributes.h"
#include "utilities/mutable_basic_attributes.h"
#include "utilities/mutable_posix_file_attributes.h"

#include "support/date_printing.h"
#include "support/fake_views.h"
#include "support/file_times.h"
#include "support/path_at.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace fs = std::filesystem;
using Date = FileAttributeView::Date;
using namespace std::chrono_literals;

namespace {

// The `user.` prefix is part of the name on disk: Linux sorts extended attributes into namespaces,
// and this is the one open to ordinary users on their own files.
constexpr const char *commentOnDisk = "user.com.apple.metadata:kMDItemFinderComment";

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// are on disk before the next call looks at the file.
void writeBytes(const fs::path &file, const std::string &bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Uses lstat so that a symbolic link is described itself rather than its target. A failure is
// recorded but does not stop the test, because an ASSERT cannot be used in a function that returns
// a value.
struct stat lstatOf(const fs::path &file) {
    struct stat status {};
    EXPECT_EQ(::lstat(file.c_str(), &status), 0) << file;
    return status;
}

// Seconds and nanoseconds are passed on separately, so a stamp far from 1970 is not first squeezed
// into one 64-bit nanosecond count, which ends in 2262.
Date dateOf(const timespec &stamp) {
    return platform::dateFromSeconds(stamp.tv_sec, stamp.tv_nsec);
}

// Midnight UTC of a civil date, counted by the standard calendar.
Date civil(std::chrono::year_month_day day) {
    // A sys_days value counts whole days from 1970-01-01, and the conversion turns that count into
    // the unit of Date. Days before 1970 come out negative.
    return Date(platform::DateDuration(std::chrono::sys_days(day).time_since_epoch()));
}

// Absent both when the call fails and when the file system reports no birth time. Links are not
// followed, so a link answers with its own birth time.
std::optional<Date> birthTime(const fs::path &file) {
    struct statx status {};
    // A successful statx does not mean that the field was filled in: the kernel tells through
    // stx_mask which of the requested fields it supplied.
    if (::statx(AT_FDCWD, file.c_str(), AT_SYMLINK_NOFOLLOW, STATX_BTIME, &status) < 0 ||
        !(status.stx_mask & STATX_BTIME))
        return std::nullopt;
    // statx has a timestamp type of its own, so the two parts are repacked for dateOf.
    return dateOf(timespec{status.stx_btime.tv_sec, status.stx_btime.tv_nsec});
}

// Absent on any getxattr failure, not only a missing attribute. A value over 512 bytes fails with
// ERANGE and would look absent too, so comments used in these tests have to stay short.
std::optional<std::string> commentBytes(const fs::path &file) {
    char buffer[512];
    ssize_t size = ::getxattr(file.c_str(), commentOnDisk, buffer, sizeof buffer);
    if (size < 0)
        return std::nullopt;
    return std::string(buffer, static_cast<size_t>(size));
}

// Absent in three cases: no attribute, bytes that do not parse as a property list, and a root that
// is not a string. Comparing the result with a text therefore checks all three at once.
std::optional<std::string> commentText(const fs::path &file) {
    auto bytes = commentBytes(file);
    if (!bytes)
        return std::nullopt;
    auto list = platform::PropertyList::parse(*bytes);
    return list ? list->root().string() : std::nullopt;
}

// Answers 0 when `update` throws nothing, so comparing with an errno value also proves that
// something was thrown. Exceptions not caught here pass through and fail the calling test.
long errorCodeOf(const std::function<void()> &update) {
    try {
        update();
    } catch (const platform::Error &error) {
        EXPECT_EQ(error.domain(), platform::NSPOSIXErrorDomain);
        return error.code();
    }
    return 0;
}

using BasicValue = MutableBasicAttributes::Value;
using BasicFailures = std::vector<std::pair<BasicValue, long>>;

// The values a basic update reported unwritten, each with its POSIX code.
BasicFailures basicFailuresOf(const std::function<void()> &update) {
    // Stays empty when nothing is thrown. The order of the report is kept, so a comparison with an
    // expected list checks the order of the failures as well as their content.
    BasicFailures failures;
    try {
        update();
    } catch (const BasicAttributesNotWritten &error) {
        for (const auto &failure : error.failures()) {
            EXPECT_EQ(failure.error.domain(), platform::NSPOSIXErrorDomain);
            failures.emplace_back(failure.value, failure.error.code());
        }
    }
    return failures;
}

// A basic view that is not an editable copy, with fixed values.
FakeBasicView fixedBasicView() {
    // The three dates differ from each other and from those SetUp puts on the file, and the flag
    // is set, so a value written without having been set shows up on disk. The sizes add up: 7
    // bytes of data and 3 of resource make the total of 10.
    FakeBasicView view;
    view.created = Date(1000s);
    view.modified = Date(2000s);
    view.accessed = Date(3000s);
    view.invisible = true;
    view.total = {10, 4096};
    view.data = {7, 4096};
    view.resource = FileSize{3, 0};
    return view;
}

// The comment "note" is what an update carries unless a test replaces it. The one extended
// attribute is not Finder info, which lets a test look for Finder info and find none.
FakeAppleView fixedAppleView() {
    FakeAppleView view;
    view.comment = "note";
    view.stationary = true;
    view.creator = "ttxt";
    view.type = "TEXT";
    view.tagSet = {{"Red", std::nullopt}};
    view.kindText = "Plain Text";
    view.locked = true;
    view.extensionHidden = true;
    view.alias = true;
    view.lastBackup = Date(5s);
    view.attributes = {{"org.example.note", QByteArray("x")}};
    return view;
}

// Gives each test its own folder holding the file "item". The folder is a member and so exists
// before SetUp runs, which derived fixtures rely on.
class AttributeWrites : public ::testing::Test {
protected:
    void SetUp() override {
        file = dir.file("item", "data");
        // The access time comes first, then the modification time. Their different nanosecond
        // parts, 111 and 222, reveal both a swap and a loss of precision.
        setFileTimes(file, Date(1'000'000'000s + 111ns), Date(1'100'000'000s + 222ns));
    }

    // An editable copy whose creation date is the file's birth time, so that the
    // creation-date check passes; skips where the file system keeps no birth time.
    std::optional<MutableBasicAttributes> editableCopyWithOwnBirthTime(const fs::path &of) {
        // Read from the path itself, so for a link the copy gets the link's birth time and not the
        // target's.
        auto born = birthTime(of);
        if (!born)
            return std::nullopt;
        MutableBasicAttributes copy{fixedBasicView()};
        // Setting the date also marks the copy as changed, so an update with it goes ahead even if
        // the test sets nothing more.
        copy.setCreationDate(*born);
        return copy;
    }

    const FileSystem &fileSystem = *FileSystems::defaultFileSystem();
    TempDir dir;
    fs::path file;
};

} // namespace

// For a folder, total and data are the same figure, and one read has to serve both. The fake
// counts its size reads, so a second read would make the count 2.
TEST(MutableCopies, ReadAFoldersSizeOnceForTotalAndData) {
    FakeBasicView folder;
    folder.directory = true;
    folder.regularFile = false;
    folder.total = folder.data = {30, 30};
    const MutableBasicAttributes copy{folder};
    EXPECT_EQ(folder.sizeReads, 1);
    EXPECT_EQ(copy.totalSize(), (FileSize{30, 30}));
    EXPECT_EQ(copy.dataSize(), (FileSize{30, 30}));
}

// A copy starts unmarked, and a setter marks it by being called, not by a difference in value.
// Updates rely on this mark to decide what to write.
TEST(MutableCopies, CopyTheViewAndMarkChangesOnEverySet) {
    MutableBasicAttributes basic{fixedBasicView()};
    EXPECT_FALSE(basic.hasChanges());
    EXPECT_EQ(basic.creationDate(), Date(1000s));
    EXPECT_EQ(basic.lastModifiedDate(), Date(2000s));
    EXPECT_EQ(basic.lastAccessedDate(), Date(3000s));
    EXPECT_TRUE(basic.isRegularFile());
    EXPECT_TRUE(basic.isInvisible());
    EXPECT_EQ(basic.totalSize(), (FileSize{10, 4096}));
    EXPECT_EQ(basic.dataSize(), (FileSize{7, 4096}));
    EXPECT_EQ(basic.resourceSize(), (FileSize{3, 0}));

    // Each setter, given the value already held, still marks the copy.
    const std::function<void(MutableBasicAttributes &)> setters[] = {
        [](auto &c) { c.setCreationDate(c.creationDate()); },
        [](auto &c) { c.setLastModifiedDate(c.lastModifiedDate()); },
        [](auto &c) { c.setLastAccessedDate(c.lastAccessedDate()); },
        [](auto &c) { c.setInvisible(c.isInvisible()); },
    };
    // A fresh copy for each setter, so that the mark left by one cannot hide another that fails to
    // leave any.
    for (const auto &set : setters) {
        MutableBasicAttributes copy{fixedBasicView()};
        set(copy);
        EXPECT_TRUE(copy.hasChanges());
        // Copying a copy keeps the mark, unlike building one from a plain view, which starts
        // without changes.
        MutableBasicAttributes copyOfCopy{copy};
        EXPECT_TRUE(copyOfCopy.hasChanges());
    }

    MutableAppleAttributes apple{fixedAppleView()};
    EXPECT_EQ(apple.comments(), "note");
    EXPECT_TRUE(apple.isStationary());
    EXPECT_EQ(apple.creatorCode(), "ttxt");
    EXPECT_EQ(apple.typeCode(), "TEXT");
    EXPECT_EQ(apple.tags().size(), 1u);
    EXPECT_EQ(apple.kind(), "Plain Text");
    EXPECT_TRUE(apple.isLocked());
    EXPECT_TRUE(apple.isExtensionHidden());
    EXPECT_TRUE(apple.isAlias());
    EXPECT_EQ(apple.lastBackupDate(), Date(5s));
    // The view's only extended attribute has another name, so both the query and the read must
    // report Finder info as missing.
    EXPECT_FALSE(apple.hasExtendedAttribute(FinderInfoAttributeName));
    EXPECT_EQ(apple.extendedAttribute(FinderInfoAttributeName), std::nullopt);
}

// Covers three values that carry no edits: an untouched copy, a foreign view and the view read
// from disk. The foreign one holds other dates and a set hidden flag, so writing it would change
// the times or create a .hidden list.
TEST_F(AttributeWrites, BasicUpdateWritesNothingWithoutAnEditedCopy) {
    // Made first: taking the snapshot may read the file's data and so its access time.
    auto diskView = fileSystem.basicAttributes(pathAt(file));
    ASSERT_TRUE(diskView);
    MutableBasicAttributes untouched{*diskView};
    const FakeBasicView notACopy = fixedBasicView();
    const struct stat before = lstatOf(file);
    // The casts give the braced list a single element type; without them the pointers have
    // different types and the loop's list cannot be deduced.
    for (const BasicAttributeView *values :
         {static_cast<const BasicAttributeView *>(&untouched),
          static_cast<const BasicAttributeView *>(&notACopy), diskView.get()}) {
        EXPECT_NO_THROW(fileSystem.updateBasicAttributes(pathAt(file), *values));
    }

    const struct stat after = lstatOf(file);
    EXPECT_EQ(dateOf(after.st_mtim), dateOf(before.st_mtim));
    EXPECT_EQ(dateOf(after.st_atim), dateOf(before.st_atim));
    EXPECT_FALSE(fs::exists(dir / ".hidden"));
}

// A value not set on the copy is left as the disk has it, whatever the copy holds: a
// date another program wrote since the copy was made survives, and the list of an
// unedited hidden flag is not touched.
TEST_F(AttributeWrites, EditedCopyWritesOnlyTheValuesSetOnIt) {
    // The first case sets nothing beyond the creation date, although the copy holds 2000 s, 3000 s
    // and a set hidden flag, so it shows that held values alone are not written. The last one sets
    // the flag to the value it already has, and that is enough to have the file listed.
    const struct {
        const char *label;
        std::function<void(MutableBasicAttributes &)> set;
        Date modified;
        Date accessed;
        bool listed;
    } cases[] = {
        {"the creation date as it is", [](auto &) {}, Date(1'100'000'000s + 222ns),
         Date(1'000'000'000s + 111ns), false},
        {"the modification date", [](auto &c) { c.setLastModifiedDate(Date(7000s)); }, Date(7000s),
         Date(1'000'000'000s + 111ns), false},
        {"the access date", [](auto &c) { c.setLastAccessedDate(Date(8000s)); },
         Date(1'100'000'000s + 222ns), Date(8000s), false},
        {"the hidden flag", [](auto &c) { c.setInvisible(true); }, Date(1'100'000'000s + 222ns),
         Date(1'000'000'000s + 111ns), true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        // Each case writes to the same file, so times and list go back to the starting state
        // before the next copy is made.
        setFileTimes(file, Date(1'000'000'000s + 111ns), Date(1'100'000'000s + 222ns));
        fs::remove(dir / ".hidden");
        // The copy holds other dates and the flag set, as a state read long ago would.
        auto copy = editableCopyWithOwnBirthTime(file);
        if (!copy)
            GTEST_SKIP() << "no birth times under " << dir.path();
        c.set(*copy);
        fileSystem.updateBasicAttributes(pathAt(file), *copy);

        const struct stat after = lstatOf(file);
        EXPECT_EQ(dateOf(after.st_mtim), c.modified);
        EXPECT_EQ(dateOf(after.st_atim), c.accessed);
        EXPECT_EQ(fs::exists(dir / ".hidden"), c.listed);
    }
}

// The second date lies 86400.25 s before 1970. A timespec cannot hold negative nanoseconds, so it
// is stored as -86401 s plus 750,000,000 ns, and rounding toward zero would miss it. The access
// date is one second later, so swapping the two would be noticed.
TEST_F(AttributeWrites, DatesKeepNanosecondsAndDatesBefore1970) {
    const Date dates[] = {Date(1'234'567'890s + 123'456'789ns), Date(-86400s - 250ms)};
    for (Date date : dates) {
        auto copy = editableCopyWithOwnBirthTime(file);
        if (!copy)
            GTEST_SKIP() << "no birth times under " << dir.path();
        copy->setLastModifiedDate(date);
        copy->setLastAccessedDate(date + 1s);
        fileSystem.updateBasicAttributes(pathAt(file), *copy);
        const struct stat after = lstatOf(file);
        EXPECT_EQ(dateOf(after.st_mtim), date);
        EXPECT_EQ(dateOf(after.st_atim), date + 1s);
    }
}

// The update has to act on the link without following it. The creation date comes from the link
// too, since the target's birth time could fail the check.
TEST_F(AttributeWrites, DatesOfALinkAreTheLinksOwn) {
    fs::path link = dir / "link";
    fs::create_symlink(file, link);
    const struct stat targetBefore = lstatOf(file);
    auto copy = editableCopyWithOwnBirthTime(link);
    if (!copy)
        GTEST_SKIP() << "no birth times under " << dir.path();
    copy->setLastModifiedDate(Date(2000s));
    fileSystem.updateBasicAttributes(pathAt(link), *copy);

    EXPECT_EQ(dateOf(lstatOf(link).st_mtim), Date(2000s));
    EXPECT_EQ(dateOf(lstatOf(file).st_mtim), dateOf(targetBefore.st_mtim));
}

// Built without the birth-time helper because 42 s is meant not to match the file's birth time.
// Only that value is reported; the unset access date stays as SetUp left it, and the flag still
// reaches the list.
TEST_F(AttributeWrites, OtherCreationDateFailsAloneAndTheOtherValuesAreWritten) {
    MutableBasicAttributes copy{fixedBasicView()};
    copy.setCreationDate(Date(42s));
    copy.setLastModifiedDate(Date(2000s));
    copy.setInvisible(true);
    EXPECT_EQ(basicFailuresOf([&] { fileSystem.updateBasicAttributes(pathAt(file), copy); }),
              (BasicFailures{{BasicValue::CreationDate, ENOTSUP}}));
    EXPECT_EQ(dateOf(lstatOf(file).st_mtim), Date(2000s));
    EXPECT_EQ(dateOf(lstatOf(file).st_atim), Date(1'000'000'000s + 111ns));
    EXPECT_EQ(contentsOfFile(dir / ".hidden"), "item\n");
}

// The list holds one name per line, ended by LF alone, and bytes of other lines are kept as they
// are. Adding to "a\nb" first ends the open line and then appends, giving "a\nb\nitem\n". A name
// already listed causes no rewrite, so even a missing final LF stays missing.
TEST_F(AttributeWrites, HiddenFlagEditsOnlyItsOwnLine) {
    struct Case {
        const char *label;
        std::optional<std::string> before; // absent: no .hidden file
        std::string name;
        bool hidden;
        std::optional<std::string> after;
    } cases[] = {
        {"added to a missing list", std::nullopt, "item", true, "item\n"},
        {"visible in a missing list stays without one", std::nullopt, "item", false, std::nullopt},
        {"added to an empty list", "", "item", true, "item\n"},
        {"added after a last line without LF", "a\nb", "item", true, "a\nb\nitem\n"},
        {"removed as the last line without LF", "a\nitem", "item", false, "a\n"},
        {"names with spaces kept", "my file\n two \n", "item", true, "my file\n two \nitem\n"},
        {"a name with spaces removed", " two \nmy file\nz\n", "my file", false, " two \nz\n"},
        {"a CRLF line is another name", "item\r\nb\n", "item", true, "item\r\nb\nitem\n"},
        {"a CRLF line kept on removal", "x\r\nitem\ny\r\n", "item", false, "x\r\ny\r\n"},
        {"every duplicate removed", "item\nb\nitem\nb\n", "item", false, "b\nb\n"},
        {"already listed stays as is", "b\nitem\nb", "item", true, "b\nitem\nb"},
        {"a longer name is no match", "item2\nitem \n", "item", false, "item2\nitem \n"},
        {"a dot-name is not added", "a\n", ".dot", true, "a\n"},
        {"a dot-name made visible loses its listing", "a\n.dot\n", ".dot", false, "a\n"},
        {"empty lines kept", "\n\na\n\n", "item", true, "\n\na\n\nitem\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // A folder for each case, since the directory listing at the end must contain nothing from
        // an earlier one.
        TempDir folder;
        fs::path target = folder.file(c.name, "x");
        if (c.before)
            writeBytes(folder / ".hidden", *c.before);
        auto copy = editableCopyWithOwnBirthTime(target);
        if (!copy)
            GTEST_SKIP() << "no birth times under " << folder.path();
        copy->setInvisible(c.hidden);
        fileSystem.updateBasicAttributes(pathAt(target), *copy);

        EXPECT_EQ(fs::exists(folder / ".hidden"), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(contentsOfFile(folder / ".hidden"), *c.after);
        }
        // The reader of the list agrees; a dot-name stays hidden by its name.
        auto view = fileSystem.basicAttributes(pathAt(target));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->isInvisible(), c.hidden || c.name.starts_with('.'));
        // No temporary file is left beside the list.
        std::set<std::string> names;
        for (const auto &entry : fs::directory_iterator(folder.path()))
            names.insert(entry.path().filename());
        std::set<std::string> expected{c.name};
        if (c.after)
            expected.insert(".hidden");
        EXPECT_EQ(names, expected);
    }
}

// A rewrite must carry over the permissions of the old list, here 0640. The second update asks for
// a name that is already listed; replacing the list by a new file would change its inode number,
// so an equal number shows that it was left in place.
TEST_F(AttributeWrites, HiddenListRewriteKeepsItsModeAndLeavesAnUnchangedListAlone) {
    auto copy = editableCopyWithOwnBirthTime(file);
    if (!copy)
        GTEST_SKIP() << "no birth times under " << dir.path();
    writeBytes(dir / ".hidden", "a\n");
    ASSERT_EQ(::chmod((dir / ".hidden").c_str(), 0640), 0);
    copy->setInvisible(true);
    fileSystem.updateBasicAttributes(pathAt(file), *copy);
    EXPECT_EQ(lstatOf(dir / ".hidden").st_mode & 07777, 0640u);

    const ino_t rewritten = lstatOf(dir / ".hidden").st_ino;
    fileSystem.updateBasicAttributes(pathAt(file), *copy);
    EXPECT_EQ(lstatOf(dir / ".hidden").st_ino, rewritten);
    EXPECT_EQ(contentsOfFile(dir / ".hidden"), "a\nitem\n");
}

// A list that cannot be read must not be taken for an empty one, or the names in it would be lost
// on the rewrite.
TEST_F(AttributeWrites, HiddenListThatCannotBeReadIsNeverReplaced) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to hand the file to another user";
    auto copy = editableCopyWithOwnBirthTime(file);
    if (!copy)
        GTEST_SKIP() << "no birth times under " << dir.path();
    copy->setInvisible(true);
    // The unprivileged user owns the file and the folder but cannot read the list.
    writeBytes(dir / ".hidden", "secret\n");
    // Root keeps the list with mode 0200, so user 65534 has no right to it at all.
    ASSERT_EQ(::chmod((dir / ".hidden").c_str(), 0200), 0);
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    // Owning the folder would let the child swap in a new list without reading the old one. Folder
    // permissions therefore do not stop a replacement; the update itself has to refuse.
    ASSERT_EQ(::chown(dir.path().c_str(), 65534, 65534), 0);
    // The child can report only a number from 0 to 127, so it returns the first failure's code,
    // which is small enough to fit, or 0 when the update went through.
    int code = runUnprivileged([&] {
        const BasicFailures failures =
            basicFailuresOf([&] { fileSystem.updateBasicAttributes(pathAt(file), *copy); });
        return failures.empty() ? 0 : static_cast<int>(failures.front().second);
    });
    EXPECT_EQ(code, EACCES);
    EXPECT_EQ(contentsOfFile(dir / ".hidden"), "secret\n");
}

// The list is neither written through the link nor replaced by a regular file. The refusal covers
// the whole update, so every value set on the copy is reported, even the creation date that
// matches the birth time.
TEST_F(AttributeWrites, HiddenListThatIsALinkIsLeftAlone) {
    auto copy = editableCopyWithOwnBirthTime(file);
    if (!copy)
        GTEST_SKIP() << "no birth times under " << dir.path();
    copy->setInvisible(true);
    copy->setLastModifiedDate(Date(2000s));
    fs::path elsewhere = dir.file("elsewhere", "a\n");
    fs::create_symlink(elsewhere, dir / ".hidden");
    EXPECT_EQ(basicFailuresOf([&] { fileSystem.updateBasicAttributes(pathAt(file), *copy); }),
              (BasicFailures{{BasicValue::LastModifiedDate, ELOOP},
                             {BasicValue::Invisible, ELOOP},
                             {BasicValue::CreationDate, ELOOP}}));
    EXPECT_TRUE(fs::is_symlink(dir / ".hidden"));
    EXPECT_EQ(contentsOfFile(elsewhere), "a\n");
    // The list is checked before the dates are written, so the refusal changed nothing.
    EXPECT_EQ(dateOf(lstatOf(file).st_mtim), Date(1'100'000'000s + 222ns));
}

// Written out, this name would become the two lines "two" and "lines", and the first is already
// the entry of another file. The update must neither add it nor take the existing line for a
// match. Only the values set on the copy are reported, so no modification date appears.
TEST_F(AttributeWrites, NameThatCannotBeOneLineIsNotListed) {
    fs::path odd = dir.file("two\nlines", "x");
    writeBytes(dir / ".hidden", "two\n");
    auto copy = editableCopyWithOwnBirthTime(odd);
    if (!copy)
        GTEST_SKIP() << "no birth times under " << dir.path();
    copy->setInvisible(true);
    EXPECT_EQ(basicFailuresOf([&] { fileSystem.updateBasicAttributes(pathAt(odd), *copy); }),
              (BasicFailures{{BasicValue::Invisible, EINVAL}, {BasicValue::CreationDate, EINVAL}}));
    EXPECT_EQ(contentsOfFile(dir / ".hidden"), "two\n");
    EXPECT_NE(dateOf(lstatOf(odd).st_mtim), Date(2000s));
}

TEST_F(AttributeWrites, ListLongerThanTheWriteLimitIsRefusedWithNothingWritten) {
    // The list is six bytes over the limit: that many x characters, then "\nitem\n". The name
    // stands at the very end, so finding it takes reading past the limit.
    writeBytes(dir / ".hidden",
               std::string(platform::hidden_list::listSizeLimit, 'x') + "\nitem\n");
    const std::string before = contentsOfFile(dir / ".hidden");
    auto view = fileSystem.basicAttributes(pathAt(file));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isInvisible()) << "the whole list is read";

    // Made from the disk's own view and without setting a creation date, so this test needs no
    // birth time and no skip.
    MutableBasicAttributes copy(*view);
    copy.setInvisible(false);
    copy.setLastModifiedDate(Date(5000s));
    // Stays empty if the update throws nothing, and the comparison of the message below then
    // fails.
    std::string reason;
    try {
        fileSystem.updateBasicAttributes(pathAt(file), copy);
    } catch (const BasicAttributesNotWritten &error) {
        ASSERT_EQ(error.failures().size(), 2u);
        // The modification date comes first in the report, so the hidden flag is the second entry.
        EXPECT_EQ(error.failures()[1].value, BasicValue::Invisible);
        EXPECT_EQ(error.failures()[1].error.code(), EFBIG);
        reason = error.failures()[1].error.localizedDescription();
    }
    EXPECT_EQ(reason, "The folder's .hidden list is longer than 1 MiB, too long to be "
                      "rewritten safely");
    EXPECT_EQ(contentsOfFile(dir / ".hidden"), before);
    EXPECT_EQ(dateOf(lstatOf(file).st_mtim), Date(1'100'000'000s + 222ns));

    // A date alone leaves the list alone, so its length does not matter.
    MutableBasicAttributes dateOnly(*view);
    dateOnly.setLastModifiedDate(Date(5000s));
    EXPECT_NO_THROW(fileSystem.updateBasicAttributes(pathAt(file), dateOnly));
    EXPECT_EQ(dateOf(lstatOf(file).st_mtim), Date(5000s));
}

// A signed 64-bit nanosecond count from 1970 reaches only from 1677 to 2262, and both dates lie
// outside it. Setting just the hidden flag must leave them exact, down to the 123 and 7 ns.
TEST_F(AttributeWrites, DatesBeyondANanosecondCountSurviveAnApplyOfAnotherValue) {
    using namespace std::chrono;
    const Date far[] = {civil(2300y / January / 1) + 123ns, civil(1600y / January / 1) + 7ns};
    for (const Date date : far) {
        setFileTimes(file, date, date + 1s);
        if (dateOf(lstatOf(file).st_mtim) != date + 1s)
            continue; // the file system cannot hold it; the next test covers that
        auto view = fileSystem.basicAttributes(pathAt(file));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->lastModifiedDate(), date + 1s);
        EXPECT_EQ(view->lastAccessedDate(), date);
        MutableBasicAttributes copy(*view);
        copy.setInvisible(true);
        fileSystem.updateBasicAttributes(pathAt(file), copy);
        EXPECT_EQ(dateOf(lstatOf(file).st_mtim), date + 1s);
        EXPECT_EQ(dateOf(lstatOf(file).st_atim), date);
    }
}

// Two outcomes are right, depending on the file system. Either the date is kept and nothing is
// reported, or the update answers ERANGE and the file has its earlier modification date, not the
// clamped one.
TEST_F(AttributeWrites, DateTheFileSystemDoesNotKeepIsRefusedAndTheOldOneKept) {
    using namespace std::chrono;
    // ext4 clamps dates before 1901-12-13 to that day; other file systems keep them.
    auto view = fileSystem.basicAttributes(pathAt(file));
    ASSERT_TRUE(view);
    MutableBasicAttributes copy(*view);
    const Date early = civil(1800y / July / 4);
    copy.setLastModifiedDate(early);
    const BasicFailures failures =
        basicFailuresOf([&] { fileSystem.updateBasicAttributes(pathAt(file), copy); });
    if (failures.empty()) {
        EXPECT_EQ(dateOf(lstatOf(file).st_mtim), early);
    } else {
        EXPECT_EQ(failures, (BasicFailures{{BasicValue::LastModifiedDate, ERANGE}}));
        EXPECT_EQ(dateOf(lstatOf(file).st_mtim), Date(1'100'000'000s + 222ns));
    }
}

TEST_F(AttributeWrites, UpdatesOfAVanishedFileRaiseTheFirstCallsError) {
    // The open last line makes a stray addition visible: listing the vanished file would add at
    // least an LF.
    writeBytes(dir / ".hidden", "a");
    fs::path gone = dir / "gone";
    MutableBasicAttributes basic{fixedBasicView()};
    basic.setInvisible(true);
    MutablePosixFileAttributes posix{"root", "root", FilePermissions(0644)};
    MutableAppleAttributes withComment{fixedAppleView()};
    // One Apple copy stores a comment and the other removes it, so both ways of updating are tried
    // on the missing file.
    MutableAppleAttributes withoutComment{fixedAppleView()};
    withoutComment.setComments(std::nullopt);

    // Checked apart from the loop below because basic updates report through an exception with a
    // list of failures instead of a single error.
    EXPECT_EQ(basicFailuresOf([&] { fileSystem.updateBasicAttributes(pathAt(gone), basic); }),
              (BasicFailures{{BasicValue::Invisible, ENOENT}}));
    const std::function<void()> updates[] = {
        [&] { fileSystem.updatePosixAttributes(pathAt(gone), posix); },
        [&] { fileSystem.updateFinderAttributes(pathAt(gone), withComment); },
        [&] { fileSystem.updateFinderAttributes(pathAt(gone), withoutComment); },
    };
    for (const auto &update : updates)
        EXPECT_EQ(errorCodeOf(update), ENOENT);
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_EQ(contentsOfFile(dir / ".hidden"), "a");
}

// The new mode is the old one without its 0666 bits, combined with the 0666 bits of the given
// value. For 0755 and a given 0600, 0111 remains and the result is 0711. Execute, set-ID and
// sticky bits thus survive.
TEST_F(AttributeWrites, PosixUpdateReplacesOnlyTheReadAndWriteBits) {
    struct Case {
        mode_t before;
        FilePermissions given;
        mode_t after;
    } cases[] = {
        {0755, FilePermissions::ownerRead() | FilePermissions::ownerWrite(), 0711},
        {04755, FilePermissions(0644), 04755},
        {06751, FilePermissions::none(), 06111},
        {01700, FilePermissions(0666), 01766},
        // Bits outside the six in the given value are ignored.
        {0600, FilePermissions(07777), 0666},
    };
    for (const Case &c : cases) {
        // The trace prints the mode in decimal, so a failure in the 0755 case shows 493.
        SCOPED_TRACE(c.before);
        ASSERT_EQ(::chmod(file.c_str(), c.before), 0);
        fileSystem.updatePosixAttributes(pathAt(file), MutablePosixFileAttributes("", "", c.given));
        EXPECT_EQ(lstatOf(file).st_mode & 07777, c.after);
    }
}

// Under root the file first goes to user 65534, since otherwise it would already belong to root
// and a written owner would go unnoticed. The mode check at the end shows that the update did run.
TEST_F(AttributeWrites, PosixUpdateNeverWritesOwnerOrGroup) {
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
    }
    const struct stat before = lstatOf(file);
    fileSystem.updatePosixAttributes(
        pathAt(file), MutablePosixFileAttributes("root", "root", FilePermissions(0600)));
    const struct stat after = lstatOf(file);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);
    EXPECT_EQ(after.st_mode & 07777, 0600u);
}

// The target gets 0600, which differs from both values handed in, so either one reaching it
// through the link would show.
TEST_F(AttributeWrites, PosixUpdateOfALinkNeverChangesItsTarget) {
    ASSERT_EQ(::chmod(file.c_str(), 0600), 0);
    fs::path link = dir / "link";
    fs::create_symlink(file, link);
    // A link's own mode is 0777; handing back its six bits changes nothing.
    EXPECT_NO_THROW(fileSystem.updatePosixAttributes(
        pathAt(link), MutablePosixFileAttributes("", "", FilePermissions(0666))));
    // 0644 lacks two of the link's write bits, so this asks for a real change, and that is refused
    // instead of being passed on to the target.
    EXPECT_EQ(errorCodeOf([&] {
                  fileSystem.updatePosixAttributes(
                      pathAt(link), MutablePosixFileAttributes("", "", FilePermissions(0644)));
              }),
              ENOTSUP);
    EXPECT_EQ(lstatOf(file).st_mode & 07777, 0600u);
}

// Adds the need for user extended attributes to the base fixture, and a shortcut that writes a
// comment or removes it.
class FinderCommentWrites : public AttributeWrites {
protected:
    void SetUp() override {
        // The skip returns from SetUp before the base part has run, so `file` is still empty then;
        // GoogleTest does not run the test body after a skip here.
        SKIP_WITHOUT_USER_XATTRS(dir.path());
        AttributeWrites::SetUp();
    }

    // Starts from the fixed view each time, so nothing carries over between calls except what is
    // on disk. Errors pass through to the caller, which lets a test wrap the call in errorCodeOf.
    void writeComment(const std::optional<std::string> &comment) {
        MutableAppleAttributes values{fixedAppleView()};
        values.setComments(comment);
        fileSystem.updateFinderAttributes(pathAt(file), values);
    }
};

// An empty comment is a value of its own and is stored, unlike an absent one. Each text is checked
// in the raw bytes, through the parser and through the Finder view, so a writer and reader that
// agree on a wrong format would still be caught.
TEST_F(FinderCommentWrites, CommentIsABinaryPropertyListOfTheText) {
    for (const std::string comment : {"Hello", "", "Grüße, 日本"}) {
        SCOPED_TRACE(comment);
        writeComment(comment);
        auto bytes = commentBytes(file);
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(bytes->starts_with("bplist00"));
        EXPECT_EQ(commentText(file), comment);
        auto view = fileSystem.finderAttributes(pathAt(file));
        ASSERT_TRUE(view);
        EXPECT_EQ(view->comments(), comment);
    }
}

TEST_F(FinderCommentWrites, AbsentCommentRemovesTheAttribute) {
    writeComment("Hello");
    writeComment(std::nullopt);
    EXPECT_EQ(commentBytes(file), std::nullopt);
}

// Setting or removing an attribute moves the inode's change time forward, so an equal st_ctim
// shows that the failed removal altered nothing.
TEST_F(FinderCommentWrites, AbsentCommentWithoutAttributeRaisesNoSuchAttribute) {
    const struct stat before = lstatOf(file);
    EXPECT_EQ(errorCodeOf([&] { writeComment(std::nullopt); }), ENODATA);
    EXPECT_EQ(commentBytes(file), std::nullopt);
    EXPECT_EQ(dateOf(lstatOf(file).st_ctim), dateOf(before.st_ctim));
}

TEST_F(FinderCommentWrites, CommentThatCannotBeStoredWholeKeepsTheOldOne) {
    writeComment("Hello");
    // The explicit length keeps the NUL inside the string. Taken as a C string it would end after
    // "cut", so the update must refuse it rather than store a shortened comment.
    EXPECT_EQ(errorCodeOf([&] { writeComment(std::string("cut\0off", 7)); }), EINVAL);
    EXPECT_EQ(commentText(file), "Hello");
}
