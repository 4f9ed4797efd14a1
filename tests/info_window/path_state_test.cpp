/*
 * Checks PathState against real files in a temporary folder: how it loads a file's attributes into
 * change trackers, when an edit counts as a change, and what the generated change set writes to
 * disk. Small helpers put Finder information, comments and version resources on a file as extended
 * attributes before its state is made. The write tests then edit trackers, call generateChangeSet,
 * run the function it returns on a path, and examine the file, the error log and the returned new
 * path. Two tests run that function without root's privileges, so that file rights decide which
 * steps succeed.
 */
#include "info_window/path_state.h"

#include "utilities/apple_attribute_resource_fork.h"
#include "utilities/extended_attributes.h"
#include "utilities/file_system.h"

#include "support/file_times.h"
#include "support/log_capture.h"
#include "support/path_at.h"
#include "support/property_list_writer.h"
#include "support/resource_fork_writer.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using Date = FileAttributeView::Date;
using platform::log::Severity;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;
using testing::StartsWith;
using namespace std::chrono_literals;

namespace {

// The name comes before the bytes here, while setExtendedAttribute takes the bytes first.
void setAttribute(const fs::path &file, const std::string &name, const QByteArray &bytes) {
    setExtendedAttribute(pathAt(file).url, bytes, name);
}

// A Finder comment is stored as a property list whose root is a string, not as bare text, so a raw
// string would not stand in for one.
QByteArray commentAttribute(const std::string &text) {
    const std::string bytes =
        fixture::serialize(fixture::plistString(text), fixture::PlistFormat::Binary);
    // The size is passed explicitly because a binary property list can contain zero bytes, at
    // which a plain C string would end.
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

/// Finder information with the type and creator codes and the high flag byte.
QByteArray finderInfo(const char *type, const char *creator, unsigned char flags = 0) {
    // Starts as 32 zero bytes: the type fills bytes 0 to 3, the creator bytes 4 to 7, and the
    // flags byte 8. Both codes must be exactly four characters long, since replace would otherwise
    // change the array's length and shift what follows.
    QByteArray info(32, '\0');
    info.replace(0, 4, type);
    info.replace(4, 4, creator);
    info[8] = static_cast<char>(flags);
    return info;
}

// Uses lstat, so a symbolic link is described itself rather than its target. The mask drops the
// file type bits and keeps the permission bits with setuid, setgid and sticky. If lstat fails, the
// test is marked as failed and the zeroed status gives 0.
mode_t modeOf(const fs::path &file) {
    struct stat status {};
    EXPECT_EQ(::lstat(file.c_str(), &status), 0);
    return status.st_mode & 07777;
}

/// The error texts logged, each cut at its first "=" so the path and error drop out.
std::vector<std::string> errorKeys(const LogCapture &capture) {
    std::vector<std::string> keys;
    // The cut keeps the "=" itself. A text without one gives an empty key, because npos + 1 wraps
    // round to 0, so it still takes a place in the list.
    for (const std::string &text : capture.texts(Severity::Error))
        keys.push_back(text.substr(0, text.find('=') + 1));
    return keys;
}

// The microseconds are there on purpose: a date cut to whole seconds anywhere between file and
// tracker would no longer compare equal.
const Date someMoment = Date(std::chrono::seconds(1'500'000'000) + 123'456us);

class PathStateTest : public testing::Test {
protected:
    // The fixtures live in extended attributes, and support for those depends on the file system
    // holding the folder, hence the check on dir's own path.
    void SetUp() override { SKIP_WITHOUT_USER_XATTRS(dir.path()); }

    // A failed expectation does not stop the test here, because ASSERT macros cannot be used in a
    // function that returns a value. Callers therefore check for null again with ASSERT_NE before
    // they use the state.
    std::shared_ptr<PathState> stateOf(const fs::path &file) {
        auto state = PathState::withPath(pathAt(file));
        EXPECT_NE(state, nullptr) << file;
        return state;
    }

    // GoogleTest builds a new fixture object for each test, so file names may repeat between tests
    // but not carelessly within one.
    TempDir dir;
};

TEST_F(PathStateTest, ReflectsEveryValueOfTheFile) {
    const fs::path file = dir.file("notes.txt", "hello");
    // This is mode 0740. The owner's execute bit is set so that the access check below can show
    // that it is not part of the tracked rights.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::owner_exec);
    // The access date comes first and the modification date second; they differ by an hour so that
    // swapping them would be noticed.
    setFileTimes(file, someMoment, someMoment - 1h);
    setAttribute(file, FinderInfoAttributeName, finderInfo("TEXT", "ttxt"));
    setAttribute(file, FinderCommentPropertyName, commentAttribute("a comment"));

    const auto state = stateOf(file);
    ASSERT_NE(state, nullptr);
    // A second, direct reading of the file supplies the expected values that depend on the
    // machine, such as owner, group, kind and allocated size.
    const auto view = pathAt(file).fileSystem->allAttributes(pathAt(file));
    ASSERT_NE(view, nullptr);

    EXPECT_EQ(state->name().value, "notes.txt");
    EXPECT_EQ(state->location(), pathAt(dir.path()));
    EXPECT_EQ(state->location().fileSystem, pathAt(file).fileSystem);
    EXPECT_EQ(state->kind(), view->kind().value_or("Unknown File Type"));
    EXPECT_EQ(state->tags().value, view->tags());
    EXPECT_EQ(state->total(), view->totalSize());
    // The five bytes of "hello" fix the logical size, while the allocated size depends on the file
    // system and is taken from the view.
    const FileSize dataSize{5, view->dataSize().allocated};
    EXPECT_EQ(state->data(), dataSize);
    EXPECT_EQ(state->resource(), std::nullopt);
    EXPECT_EQ(state->created().value, view->creationDate());
    EXPECT_EQ(state->modified().value, someMoment - 1h);
    EXPECT_EQ(state->accessed().value, someMoment);
    EXPECT_EQ(state->lastBackup().value, std::nullopt);
    EXPECT_EQ(state->owner().value, view->owner());
    EXPECT_EQ(state->group().value, view->group());
    EXPECT_EQ(state->access().value, FilePermissions::ownerRead() | FilePermissions::ownerWrite() |
                                         FilePermissions::groupRead());
    EXPECT_EQ(state->type().value, "TEXT");
    EXPECT_EQ(state->creator().value, "ttxt");
    EXPECT_EQ(state->finderComment().value, "a comment");
    EXPECT_EQ(state->attachedComment().value, std::nullopt);
    EXPECT_EQ(state->version().value, std::nullopt);
    EXPECT_EQ(state->isFileInvisible().value, false);
    EXPECT_EQ(state->isStationary().value, false);
    EXPECT_FALSE(state->hasCustomIcon());
    EXPECT_FALSE(state->isAlias());
    EXPECT_FALSE(state->isPackage());
    EXPECT_EQ(state->fileType(), FileType::Regular);
    // Loading must fill the original values along with the current ones, or a state nobody touched
    // would already count as changed.
    EXPECT_FALSE(state->changed());
}

TEST_F(PathStateTest, FileWithoutCommentOrCodesHasEmptyTrackers) {
    const auto state = stateOf(dir.file("plain"));
    ASSERT_NE(state, nullptr);
    // Absent values are nullopt, not empty strings. The difference matters because changing
    // nullopt to an empty string counts as an edit.
    EXPECT_EQ(state->finderComment().value, std::nullopt);
    EXPECT_EQ(state->creator().value, std::nullopt);
    EXPECT_EQ(state->type().value, std::nullopt);
    EXPECT_FALSE(state->changed());
}

TEST_F(PathStateTest, NoStateForAMissingFile) {
    // A null result is the only sign of the failure checked here, so code that calls withPath has
    // to test for it.
    EXPECT_EQ(PathState::withPath(pathAt(dir / "missing")), nullptr);
}

/// Sets the tracker's value and answers the step that restores the original.
template <typename T>
std::function<void()> edit(ChangeTracker<T> &tracker, std::optional<T> value) {
    tracker.value = std::move(value);
    // The step holds a reference to the tracker, so it may only run while the state that owns the
    // tracker is alive.
    return [&tracker] { tracker.value = tracker.originalValue; };
}

// One row of the edit table. The function type hides the tracker's value type, which lets trackers
// of strings, dates, flags and images share one list; apply makes the edit and returns the step
// that undoes it.
struct Edit {
    const char *label;
    std::function<std::function<void()>(PathState &)> apply;
};

TEST_F(PathStateTest, EveryTrackedEditChangesTheStateUntilReverted) {
    const std::vector<Edit> edits = {
        {"icon of another kind",
         [](PathState &s) {
             // With a braced value the type is deduced from the tracker alone. A bare std::nullopt
             // takes part in deduction and fails, which is why the rows that clear a value name
             // the type explicitly.
             return edit(s.icon(),
                         {platform::Image("folder", "folder", platform::Image::Fallback::Folder)});
         }},
        {"icon removed",
         [](PathState &s) { return edit<platform::Image>(s.icon(), std::nullopt); }},
        {"name", [](PathState &s) { return edit(s.name(), std::optional<std::string>("x")); }},
        {"tags",
         [](PathState &s) {
             return edit(s.tags(), {std::unordered_set<FinderTag>{FinderTag{"Red", std::nullopt}}});
         }},
        {"extension hidden", [](PathState &s) { return edit(s.isExtensionHidden(), {true}); }},
        {"name locked", [](PathState &s) { return edit(s.isNameLocked(), {true}); }},
        {"locked", [](PathState &s) { return edit(s.isFileLocked(), {true}); }},
        {"invisible", [](PathState &s) { return edit(s.isFileInvisible(), {true}); }},
        {"stationary", [](PathState &s) { return edit(s.isStationary(), {true}); }},
        {"created", [](PathState &s) { return edit(s.created(), {someMoment}); }},
        {"modified", [](PathState &s) { return edit(s.modified(), {someMoment}); }},
        {"accessed", [](PathState &s) { return edit(s.accessed(), {someMoment}); }},
        {"last backup", [](PathState &s) { return edit(s.lastBackup(), {someMoment}); }},
        {"creator", [](PathState &s) { return edit(s.creator(), {std::string("ttxt")}); }},
        {"type", [](PathState &s) { return edit(s.type(), {std::string("TEXT")}); }},
        {"finder comment", [](PathState &s) { return edit(s.finderComment(), {std::string()}); }},
        {"attached comment",
         [](PathState &s) { return edit(s.attachedComment(), {std::string("c")}); }},
        {"access", [](PathState &s) { return edit(s.access(), {FilePermissions::none()}); }},
        {"owner cleared", [](PathState &s) { return edit<std::string>(s.owner(), std::nullopt); }},
        {"group", [](PathState &s) { return edit(s.group(), {std::string("other")}); }},
    };
    const auto state = stateOf(dir.file("file", "data"));
    ASSERT_NE(state, nullptr);
    // All rows work on the same state, so each edit must be fully undone before the next.
    // Otherwise a leftover edit could make changed() true and hide a tracker that it ignores.
    for (const Edit &entry : edits) {
        SCOPED_TRACE(entry.label);
        const auto revert = entry.apply(*state);
        EXPECT_TRUE(state->changed());
        revert();
        EXPECT_FALSE(state->changed());
    }
}

TEST_F(PathStateTest, VersionEditsNeverChangeTheState) {
    const auto state = stateOf(dir.file("file"));
    ASSERT_NE(state, nullptr);
    // Version is held in a tracker like the other values, but changed() leaves it out, so editing
    // it alone does not mark the state as changed.
    state->version().value = "9.9";
    EXPECT_FALSE(state->changed());
}

TEST_F(PathStateTest, ChangeSetWritesEditedDatePermissionsAndCommentOnly) {
    const fs::path file = dir.file("file.txt", "contents");
    fs::permissions(file, fs::perms::owner_all | fs::perms::group_read);
    setFileTimes(file, someMoment, someMoment);
    const QByteArray info = finderInfo("TEXT", "ttxt");
    setAttribute(file, FinderInfoAttributeName, info);
    const auto state = stateOf(file);
    ASSERT_NE(state, nullptr);

    state->modified().value = someMoment - 24h;
    // The file starts at 0740. The new rights are 0404, so group read goes and others' read comes;
    // adding the kept execute bit 0100 gives the 0504 expected below.
    state->access().value = FilePermissions::ownerRead() | FilePermissions::globalRead();
    state->finderComment().value = "new comment";
    // The name lock and the type are edited only to show that the change set does not write them:
    // the Finder information must come back byte for byte as it was set.
    state->isNameLocked().value = true;
    state->type().value = "APPL";
    LogCapture capture;
    const auto result = state->generateChangeSet()(pathAt(file)).newPath;

    // A new path is returned only for a rename, so nullopt here means that the file kept its name,
    // not that the run failed.
    EXPECT_EQ(result, std::nullopt);
    EXPECT_THAT(capture.texts(Severity::Error), IsEmpty());
    const auto view = pathAt(file).fileSystem->allAttributes(pathAt(file));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->lastModifiedDate(), someMoment - 24h);
    // The access date was not edited and must survive the writing of the modification date,
    // although system calls for file times commonly set both together.
    EXPECT_EQ(view->lastAccessedDate(), someMoment);
    EXPECT_EQ(modeOf(file), 0504u); // the owner's execute bit kept
    EXPECT_EQ(view->comments(), "new comment");
    EXPECT_EQ(contentsOfFile(file), "contents");
    EXPECT_EQ(extendedAttribute(pathAt(file).url, FinderInfoAttributeName), info);
    EXPECT_FALSE(fs::exists(dir / ".hidden"));
    EXPECT_TRUE(fs::exists(file));
}

// Writing an extended attribute needs write access to the file, so the order of the steps must
// depend on the edit. Going from 0600 to 0400 the comment has to be written before the rights;
// going from 0400 to 0600 the rights have to come first. A fixed order would fail one of the two
// cases.
TEST_F(PathStateTest, RightsAndCommentEditsBothLandWhicheverWayTheRightsChange) {
    struct Case {
        const char *label;
        fs::perms before;
        FilePermissions after;
    } cases[] = {
        {"write access taken away", fs::perms::owner_read | fs::perms::owner_write,
         FilePermissions::ownerRead()},
        {"write access given", fs::perms::owner_read,
         FilePermissions::ownerRead() | FilePermissions::ownerWrite()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TempDir folder;
        const fs::path file = folder.file("file.txt", "contents");
        fs::permissions(file, c.before);
        // The owner is not root, so the file's own rights decide whether its comment
        // can be written.
        if (::geteuid() == 0) {
            // Only a file's owner or root may change its mode, so the file must belong to the user
            // that the change set runs as. The folder is handed over too, so that this user can
            // reach the file inside.
            ASSERT_EQ(::chown(folder.path().c_str(), 65534, 65534), 0);
            ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
        }
        const auto state = stateOf(file);
        ASSERT_NE(state, nullptr);
        state->access().value = c.after;
        state->finderComment().value = "new comment";
        // The change set is made before the switch of user; only its execution is meant to be
        // limited by the file's rights.
        const auto changes = state->generateChangeSet();

        // The log is captured inside the callback, where the messages arise, and just their number
        // is handed out as the int result.
        const int errors = runUnprivileged([&] {
            LogCapture capture;
            changes(pathAt(file));
            return static_cast<int>(capture.texts(Severity::Error).size());
        });

        EXPECT_EQ(errors, 0);
        // Raw value and mode can be compared directly because neither case involves the owner's
        // execute bit, which a change set would keep in addition to the tracked rights.
        EXPECT_EQ(modeOf(file), static_cast<unsigned>(c.after.rawValue()));
        const auto view = FileSystems::defaultFileSystem()->finderAttributes(pathAt(file));
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->comments(), "new comment");
    }
}

TEST_F(PathStateTest, UneditedChangeSetLogsNoError) {
    const fs::path file = dir.file("file.txt");
    const auto state = stateOf(file);
    ASSERT_NE(state, nullptr);
    LogCapture capture;
    EXPECT_EQ(state->generateChangeSet()(pathAt(file)).newPath, std::nullopt);
    EXPECT_THAT(capture.texts(Severity::Error), IsEmpty());
    // Nothing may be written for an untouched comment: not even an empty property list may appear
    // on a file that had none.
    EXPECT_EQ(extendedAttribute(pathAt(file).url, FinderCommentPropertyName), std::nullopt);
}

TEST_F(PathStateTest, EmptyCommentRemovesTheAttribute) {
    const fs::path file = dir.file("file.txt");
    setAttribute(file, FinderCommentPropertyName, commentAttribute("old"));
    const auto state = stateOf(file);
    ASSERT_NE(state, nullptr);
    // An empty text on a file that has a comment means removal. The attribute itself must be gone,
    // rather than hold an empty string.
    state->finderComment().value = "";
    LogCapture capture;
    state->generateChangeSet()(pathAt(file));
    EXPECT_THAT(capture.texts(Severity::Error), IsEmpty());
    EXPECT_EQ(extendedAttribute(pathAt(file).url, FinderCommentPropertyName), std::nullopt);
}

TEST_F(PathStateTest, ChangeSetWritesTheValuesOfWhenItWasMade) {
    const fs::path file = dir.file("file.txt");
    auto state = stateOf(file);
    ASSERT_NE(state, nullptr);
    state->finderComment().value = "at apply";
    // The change set takes its values at this point. The comment edit and the rename that follow
    // must not reach it, so it writes "at apply" and leaves the file's name alone.
    const auto changes = state->generateChangeSet();
    state->finderComment().value = "typed later";
    state->name().value = "later.txt";
    // Letting go of the state before the run makes sure that the change set does not rely on the
    // test keeping it alive.
    state.reset();

    EXPECT_EQ(changes(pathAt(file)).newPath, std::nullopt);
    EXPECT_EQ(FileSystems::defaultFileSystem()->finderAttributes(pathAt(file))->comments(),
              "at apply");
    EXPECT_TRUE(fs::exists(file));
}

TEST_F(PathStateTest, VanishedFileLogsEveryStepAndRunsThemAll) {
    const fs::path file = dir.file("file.txt");
    const auto state = stateOf(file);
    ASSERT_NE(state, nullptr);
    state->modified().value = someMoment;
    state->access().value = FilePermissions::ownerRead() | FilePermissions::ownerWrite();
    state->finderComment().value = "comment";
    state->name().value = "renamed.txt";
    // The file goes only after the state was made and edited, since withPath would give null for
    // it now.
    fs::remove(file);

    LogCapture capture;
    EXPECT_EQ(state->generateChangeSet()(pathAt(file)).newPath, std::nullopt);
    // The order of the messages is the order of the steps: dates, rights, comment, rename. Rights
    // come before the comment here because the new rights include the owner's write access. Each
    // failure is logged and the next step is still tried.
    EXPECT_THAT(errorKeys(capture), ElementsAre("failed to update basic attributes. file=",
                                                "failed to update posix attributes. file=",
                                                "failed to update finder attributes. file=",
                                                "unable to move file. error="));
    EXPECT_FALSE(fs::exists(dir / "renamed.txt"));
}

TEST_F(PathStateTest, StepsRefusedToAnotherUserAreLoggedAndTheLaterOnesStillRun) {
    // An owner may change its own file's times, mode and comment: only root can act as
    // someone else here.
    if (::geteuid() != 0)
        GTEST_SKIP() << "acting as another user needs root";
    // Mode 0755 lets the other user reach the file but not write to the folder. Renaming needs
    // write access to the folder, so that step is refused as well.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    const fs::path file = dir.file("file.txt", "root's");
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                              fs::perms::others_read);
    const auto state = stateOf(file);
    ASSERT_NE(state, nullptr);
    // One edit for each of the four steps, so that each has something to do and something to be
    // refused.
    state->modified().value = someMoment;
    state->access().value = FilePermissions::ownerRead();
    state->finderComment().value = "comment";
    state->name().value = "renamed.txt";
    const auto changes = state->generateChangeSet();

    // The result tells the outcomes apart: 0 is success, 1 means that a new path was returned, and
    // 2 means that the logged errors or their order differ.
    const int result = runUnprivileged([&] {
        LogCapture capture;
        if (changes(pathAt(file)).newPath)
            return 1;
        // Rights without the owner's write access come after the comment.
        const std::vector<std::string> expected = {
            "failed to update basic attributes. file=", "failed to update finder attributes. file=",
            "failed to update posix attributes. file=", "unable to move file. error="};
        return errorKeys(capture) == expected ? 0 : 2;
    });

    EXPECT_EQ(result, 0);
    EXPECT_EQ(contentsOfFile(file), "root's");
    // 0644 is the mode set above, so the refused change of rights left no trace.
    EXPECT_EQ(modeOf(file), 0644u);
    EXPECT_EQ(extendedAttribute(pathAt(file).url, FinderCommentPropertyName), std::nullopt);
    EXPECT_FALSE(fs::exists(dir / "renamed.txt"));
}

// Another program saved the file while its window was open; applying a comment keeps
// the new contents' date, so backups and builds still see them as new.
TEST_F(PathStateTest, ApplyKeepsTheDatesAnotherWriterGaveTheFile) {
    const fs::path file = dir.file("doc.txt", "v1");
    setFileTimes(file, someMoment - 24h, someMoment - 24h);
    const auto state = stateOf(file);
    ASSERT_NE(state, nullptr);
    // The stream is a temporary, closed at the end of this statement. The new contents are thus on
    // the file before its dates are set; a later flush would move the modification date again.
    std::ofstream(file, std::ios::trunc) << "v2";
    setFileTimes(file, someMoment, someMoment);
    // The state was made when the file's dates were a day older. Writing its unedited dates along
    // with the comment would set the file back from someMoment to someMoment - 24h, so only edited
    // dates may be written.
    state->finderComment().value = "reviewed";

    const ChangeSetResult result = state->generateChangeSet()(pathAt(file));

    EXPECT_THAT(result.failures, IsEmpty());
    const auto view = pathAt(file).fileSystem->allAttributes(pathAt(file));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->lastModifiedDate(), someMoment);
    EXPECT_EQ(view->lastAccessedDate(), someMoment);
    EXPECT_EQ(view->comments(), "reviewed");
    // Contents are read after the dates, because reading a file can itself move its access date.
    EXPECT_EQ(contentsOfFile(file), "v2");
}

TEST_F(PathStateTest, RenameAnswersTheNewPathInTheSameFolder) {
    const fs::path file = dir.file("old name.txt", "kept");
    const auto state = stateOf(file);
    ASSERT_NE(state, nullptr);
    state->name().value = "new name.txt";

    const auto result = state->generateChangeSet()(pathAt(file)).newPath;

    // The result is dereferenced below, so the test has to stop here if no new path came back.
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, pathAt(dir / "new name.txt"));
    EXPECT_EQ(result->fileSystem, FileSystems::defaultFileSystem());
    EXPECT_EQ(contentsOfFile(dir / "new name.txt"), "kept");
    EXPECT_FALSE(fs::exists(file));
}

TEST_F(PathStateTest, RefusedRenameIsLoggedAndLosesNothing) {
    // Each name is refused for its own reason: the first belongs to another file, which a plain
    // POSIX rename would silently replace; the empty name and the dots do not name a new file; the
    // last would move the file into another folder.
    const std::vector<std::string> names = {"taken.txt", "", ".", "..", "folder/inside.txt"};
    const fs::path file = dir.file("file.txt", "mine");
    dir.file("taken.txt", "theirs");
    // The folder really exists, so a rename to "folder/inside.txt" would otherwise succeed. The
    // refusal must come from the slash in the name.
    dir.folder("folder");
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        // A new state for each name works because the refused rename before it left the file in
        // place.
        const auto state = stateOf(file);
        ASSERT_NE(state, nullptr);
        state->name().value = name;
        LogCapture capture;

        EXPECT_EQ(state->generateChangeSet()(pathAt(file)).newPath, std::nullopt);

        // Exactly one error is expected: the other steps have no edits and must stay silent.
        EXPECT_THAT(capture.texts(Severity::Error),
                    ElementsAre(StartsWith("unable to move file. error=")));
        EXPECT_EQ(contentsOfFile(file), "mine");
        EXPECT_EQ(contentsOfFile(dir / "taken.txt"), "theirs");
        EXPECT_FALSE(fs::exists(dir / "folder" / "inside.txt"));
    }
}

// A row builds its own item in the given folder and returns its path. The rows share one folder,
// so the names they create must differ.
struct TypeCase {
    const char *label;
    std::function<fs::path(const TempDir &)> make;
    FileType expected;
};

// The kinds overlap, so their order matters: a package is also a folder, and an alias is also a
// regular file. The more specific kind has to win.
TEST_F(PathStateTest, FileTypeTakesTheFirstKindThatApplies) {
    const std::vector<TypeCase> cases = {
        {"package folder", [](const TempDir &d) { return d.folder("Tool.app"); },
         FileType::Package},
        {"alias",
         [](const TempDir &d) {
             const fs::path file = d.file("alias");
             // The 0x80 lands in the high byte of the big-endian Finder flags, making them 0x8000,
             // the bit that marks an alias.
             setAttribute(file, FinderInfoAttributeName, finderInfo("fdrp", "MACS", 0x80));
             return file;
         },
         FileType::Alias},
        {"symbolic link",
         [](const TempDir &d) {
             const fs::path link = d / "link";
             // The target is created as a regular file, so following the link would give Regular
             // instead of SymbolicLink.
             fs::create_symlink(d.file("target"), link);
             return link;
         },
         FileType::SymbolicLink},
        {"folder", [](const TempDir &d) { return d.folder("plain folder"); }, FileType::Directory},
        {"regular file", [](const TempDir &d) { return d.file("regular"); }, FileType::Regular},
    };
    for (const TypeCase &entry : cases) {
        SCOPED_TRACE(entry.label);
        const auto state = stateOf(entry.make(dir));
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->fileType(), entry.expected);
    }
}

/// A classic 'vers' resource: numbers, region, then the short and long strings.
QByteArray versResource(const QByteArray &shortVersion, const QByteArray &longVersion) {
    // Six fixed bytes come first, so the short string's length byte sits at offset 6. For "1.2.3"
    // it holds 5, the text fills offsets 7 to 11, and the long string's length byte follows at 12.
    // One byte for the length limits each string to 255 bytes.
    QByteArray data = QByteArray::fromHex("010280000000");
    data.append(static_cast<char>(shortVersion.size())).append(shortVersion);
    data.append(static_cast<char>(longVersion.size())).append(longVersion);
    return data;
}

// In the expected values nullopt means that nothing usable was found, whereas an empty string
// means that a valid but empty one was read.
struct ForkCase {
    const char *label;
    std::vector<resource_fork_writer::Type> types;
    std::optional<std::string> version;
    std::optional<std::string> attachedComment;
};

TEST_F(PathStateTest, VersionAndAttachedCommentComeFromTheResourceFork) {
    using resource_fork_writer::Resource;
    // The two texts use different encodings. A version is Mac OS Roman, so byte A9 becomes the
    // UTF-8 pair C2 A9; an attached comment must already be UTF-8, and a lone E9 is rejected, not
    // converted. An empty short version stays empty and does not fall back to the long one. A
    // length byte of 5 followed by just three characters gives no version at all, rather than a
    // shortened one.
    const std::vector<ForkCase> cases = {
        {"both, the first of each",
         {{"vers",
           {Resource{versResource("1.2.3", "1.2.3, long")}, Resource{versResource("9", "")}}},
          {"CEKI", {Resource{"caf\xC3\xA9"}, Resource{"second"}}}},
         "1.2.3",
         "caf\xC3\xA9"},
        {"Mac OS Roman version",
         {{"vers", {Resource{versResource("\xA9 2.0", "")}}}},
         "\xC2\xA9 2.0",
         std::nullopt},
        {"empty short version", {{"vers", {Resource{versResource("", "long")}}}}, "", std::nullopt},
        {"version too short for its string",
         {{"vers", {Resource{QByteArray::fromHex("01028000000005") + "1.2"}}}},
         std::nullopt,
         std::nullopt},
        {"version without a string",
         {{"vers", {Resource{QByteArray::fromHex("010280000000")}}}},
         std::nullopt,
         std::nullopt},
        {"comment not UTF-8", {{"CEKI", {Resource{"caf\xE9"}}}}, std::nullopt, std::nullopt},
        {"other types only", {{"ICN#", {Resource{"icon"}}}}, std::nullopt, std::nullopt},
    };
    for (const ForkCase &entry : cases) {
        SCOPED_TRACE(entry.label);
        // The label doubles as the file name, so labels must be unique and free of slashes.
        const fs::path file = dir.file(entry.label);
        setAttribute(file, ResourceForkAttributeName,
                     resource_fork_writer::write(entry.types).bytes);
        const auto state = stateOf(file);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->version().value, entry.version);
        EXPECT_EQ(state->attachedComment().value, entry.attachedComment);
        // Values read from the fork count as originals, so loading them does not mark the state as
        // changed.
        EXPECT_FALSE(state->changed());
    }
}

} // namespace
