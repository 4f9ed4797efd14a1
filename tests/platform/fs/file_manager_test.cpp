/*
 * Checks copying, moving, listing and volume naming on real files, most often by describing a tree
 * before an operation and comparing it with the source and result afterwards. `describeTree`
 * reduces each item to text, so a lost mode, time, link or attribute shows as a difference.
 * Operations return an optional error that `codeOf` turns into a number, 0 for success. Helpers
 * supply a second device, a ramfs, a pause in mid-copy and system call faults; tests skip where
 * the machine or its rights cannot provide one. Failures that depend on rights run in an
 * unprivileged child, as root would pass them.
 */
#include "platform/fs/file_manager.h"

#include "platform/fs/mount_table.h"
#include "platform/system_call_faults.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <thread>

namespace fs = std::filesystem;
namespace file_manager = platform::file_manager;

namespace {

// Gives the attributes as "name=value;" pairs in sorted order, because the order in which a file
// system lists them may differ between source and copy. An item without attributes and one whose
// list cannot be read both give an empty text.
std::string userAttributes(const fs::path &item) {
    std::string names(4096, '\0');
    ssize_t size = llistxattr(item.c_str(), names.data(), names.size());
    if (size <= 0)
        return {};
    std::set<std::string> sorted;
    // The list is a run of names each ended by a NUL, so the step is the name's length plus one.
    for (size_t at = 0; at < static_cast<size_t>(size); at += std::strlen(&names[at]) + 1) {
        std::string value(4096, '\0');
        ssize_t length = lgetxattr(item.c_str(), &names[at], value.data(), value.size());
        // A value that cannot be read has length -1, which is raised to 0 and gives "name=" with
        // nothing after it.
        sorted.insert(std::string(&names[at]) + "=" +
                      value.substr(0, std::max<ssize_t>(length, 0)));
    }
    std::string text;
    for (const std::string &entry : sorted)
        text += entry + ";";
    return text;
}

// One line per item: kind, mode, modification time in nanoseconds, contents or link
// target, user attributes. Equal descriptions mean a faithful copy.
std::string describeItem(const fs::path &item) {
    // `lstat` describes a link itself, so a link copied as the file it leads to is seen as
    // different.
    struct stat status;
    if (lstat(item.c_str(), &status) != 0)
        return "missing";
    std::string text = std::to_string(status.st_mode) + " " +
                       std::to_string(status.st_mtim.tv_sec) + "." +
                       std::to_string(status.st_mtim.tv_nsec) + " ";
    if (S_ISREG(status.st_mode))
        text += "file:" + contentsOfFile(item);
    else if (S_ISLNK(status.st_mode))
        text += "link:" + fs::read_symlink(item).string();
    return text + " " + userAttributes(item);
}

// The root is entered as "." and the rest by path relative to it, so trees at different places
// compare equal. A link to a folder is described but not entered, and a missing root gives the one
// entry "missing".
std::map<std::string, std::string> describeTree(const fs::path &root) {
    std::map<std::string, std::string> tree{{".", describeItem(root)}};
    if (fs::is_directory(fs::symlink_status(root)))
        for (const auto &entry : fs::recursive_directory_iterator(root))
            tree[fs::relative(entry.path(), root).string()] = describeItem(entry.path());
    return tree;
}

std::set<std::string> namesIn(const fs::path &folder) {
    std::set<std::string> names;
    for (const auto &entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

// Sets access and modification time alike, and on a link itself rather than on its target. Call it
// on a folder after its entries are made, since each new entry changes the folder's modification
// time.
void setTimes(const fs::path &item, time_t seconds, long nanoseconds) {
    const timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, item.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}

long codeOf(const std::optional<platform::Error> &error) {
    return error ? error->code() : 0;
}

using Operation =
    std::function<std::optional<platform::Error>(const std::string &, const std::string &)>;
// Both operations get one type, so that a table of cases can run either of them.
const Operation copyItem = file_manager::copyItem;
const Operation moveItem = file_manager::moveItem;

// A folder on another device than the temporary folder, for moves across file systems.
struct OtherDevice {
    fs::path root;
    // Leaves `root` empty when `/dev/shm` is missing, lies on the same device as the temporary
    // folder, or takes no new folder. Tests must check for that and skip, or their moves would be
    // plain renames.
    OtherDevice(const TempDir &near) {
        struct stat here, shm;
        if (stat(near.path().c_str(), &here) != 0 || stat("/dev/shm", &shm) != 0 ||
            here.st_dev == shm.st_dev)
            return;
        std::string pattern = "/dev/shm/quorvel-test-XXXXXX";
        if (mkdtemp(pattern.data()))
            root = pattern;
    }
    ~OtherDevice() {
        // The error code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        if (!root.empty())
            fs::remove_all(root, ignored);
    }
};

struct stat statusOf(const fs::path &item) {
    // Zeroed first, so that after a failed `lstat` the caller compares zeros and not leftover
    // memory, besides the failure reported here.
    struct stat status {};
    EXPECT_EQ(lstat(item.c_str(), &status), 0) << item;
    return status;
}

// A ramfs, which keeps no user attributes, mounted inside `near` while the fixture
// lives; only root may mount it.
struct RamfsMount {
    fs::path root;
    explicit RamfsMount(const TempDir &near) {
        fs::path point = near.folder("ramfs");
        // `root` is set only once the mount stands, so an empty one tells the test to skip and the
        // destructor to unmount nothing. Declare the mount after its `TempDir`: it is then
        // destroyed first, and the folder is removed without a file system on it.
        if (geteuid() == 0 && mount("none", point.c_str(), "ramfs", 0, nullptr) == 0)
            root = point;
    }
    ~RamfsMount() {
        if (!root.empty())
            umount2(root.c_str(), MNT_DETACH);
    }
};

// Holds every opening of `file` until `onFirstOpen` has run, through fanotify
// permission events (root only): a point in the middle of a copy where the test can
// act. Other openings are let through at once.
class OpenGate {
public:
    // The thread starts only after each setup step has succeeded, so `works` can ask the thread
    // alone. `onFirstOpen` runs on the listener's thread and must not open `file` itself: that
    // opening would wait for an answer from the very thread that is waiting for it.
    OpenGate(const fs::path &file, std::function<void()> onFirstOpen)
        : m_onFirstOpen(std::move(onFirstOpen)) {
        // Permission events need the content class; the default notification class would refuse
        // the mark below.
        m_fanotify = fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
        if (m_fanotify < 0 || pipe2(m_stop, O_CLOEXEC) != 0 ||
            fanotify_mark(m_fanotify, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD, file.c_str()) != 0)
            return;
        m_listener = std::thread([this] { listen(); });
    }
    ~OpenGate() {
        if (m_listener.joinable()) {
            // One byte in the pipe wakes the listener from its endless `poll`. It must be joined
            // before the descriptors are closed, as it still uses them until then.
            EXPECT_EQ(write(m_stop[1], "x", 1), 1);
            m_listener.join();
        }
        // Descriptors that the constructor did not get to open are still -1 and are passed over.
        for (int fd : {m_fanotify, m_stop[0], m_stop[1]})
            if (fd >= 0)
                close(fd);
    }
    bool works() const { return m_listener.joinable(); }

private:
    void listen() {
        for (;;) {
            // Waits on events and on the stop pipe together, since a blocking `read` of events
            // alone could not be ended by the destructor.
            pollfd waits[2] = {{m_fanotify, POLLIN, 0}, {m_stop[0], POLLIN, 0}};
            if (poll(waits, 2, -1) < 0 || waits[1].revents)
                return;
            fanotify_event_metadata events[16];
            ssize_t size = read(m_fanotify, events, sizeof events);
            for (auto *event = events; size > 0 && FAN_EVENT_OK(event, size);
                 event = FAN_EVENT_NEXT(event, size)) {
                // The opening process stays blocked until the answer is written below, so what the
                // callback does is finished before the file is open. Clearing it afterwards makes
                // it run once only.
                if (m_onFirstOpen) {
                    m_onFirstOpen();
                    m_onFirstOpen = nullptr;
                }
                fanotify_response answer{event->fd, FAN_ALLOW};
                EXPECT_EQ(write(m_fanotify, &answer, sizeof answer),
                          static_cast<ssize_t>(sizeof answer));
                // Each event brings a descriptor of its own for the opened file, which would leak
                // if left open.
                close(event->fd);
            }
        }
    }

    std::function<void()> m_onFirstOpen;
    int m_fanotify = -1;
    int m_stop[2] = {-1, -1};
    std::thread m_listener;
};

} // namespace

TEST(FileManagerNoReplace, ExistingDestinationIsEexistAndBothStay) {
    // A case makes "source" and "destination" in a fresh folder by its two functions, and the same
    // checks then serve copies and moves of files, folders and links.
    struct Case {
        const char *name;
        Operation operation;
        std::function<void(const TempDir &)> makeSource;
        std::function<void(const TempDir &)> makeDestination;
    };
    auto file = [](const TempDir &dir) { dir.file("source", "new data"); };
    auto folder = [](const TempDir &dir) { dir.file("source/inner", "new data"); };
    // The source link leads nowhere, so an operation that followed it would report a missing file
    // and not `EEXIST`.
    auto link = [](const TempDir &dir) { fs::create_symlink("target", dir / "source"); };
    auto existingFile = [](const TempDir &dir) { dir.file("destination", "old data"); };
    auto existingFolder = [](const TempDir &dir) { dir.file("destination/kept", "old"); };
    // A plain rename would silently replace an empty folder.
    auto emptyFolder = [](const TempDir &dir) { dir.folder("destination"); };
    // A check that follows links would take this destination for free, as its target does not
    // exist; the name is taken all the same.
    auto danglingLink = [](const TempDir &dir) {
        fs::create_symlink("nowhere", dir / "destination");
    };
    const Case cases[] = {
        {"copy file over file", copyItem, file, existingFile},
        {"copy folder over file", copyItem, folder, existingFile},
        {"copy link over file", copyItem, link, existingFile},
        {"copy folder over folder", copyItem, folder, existingFolder},
        {"copy file over dangling link", copyItem, file, danglingLink},
        {"move file over file", moveItem, file, existingFile},
        {"move folder over file", moveItem, folder, existingFile},
        {"move link over file", moveItem, link, existingFile},
        {"move folder over folder", moveItem, folder, existingFolder},
        {"move folder over empty folder", moveItem, folder, emptyFolder},
        {"copy folder over empty folder", copyItem, folder, emptyFolder},
        {"move file over dangling link", moveItem, file, danglingLink},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        c.makeSource(dir);
        c.makeDestination(dir);
        auto sourceBefore = describeTree(dir / "source");
        auto destinationBefore = describeTree(dir / "destination");

        auto error = c.operation((dir / "source").string(), (dir / "destination").string());
        ASSERT_TRUE(error.has_value());
        EXPECT_EQ(error->domain(), platform::NSPOSIXErrorDomain);
        EXPECT_EQ(error->code(), EEXIST);
        EXPECT_EQ(error->localizedDescription(), platform::posixErrorText(EEXIST));
        EXPECT_EQ(describeTree(dir / "source"), sourceBefore);
        EXPECT_EQ(describeTree(dir / "destination"), destinationBefore);
        // Listing the whole folder also finds a staging folder left behind, which the two
        // descriptions would not show.
        EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"source", "destination"}));
    }
}

TEST(FileManagerCopy, FolderTreeKeepsDataModesTimesLinksAndAttributes) {
    TempDir dir;
    bool xattrs = supportsUserXattrs(dir.path());
    fs::path source = dir / "source";
    dir.file("source/text", "alpha");
    // More than a few blocks of data that is not text. As 7 is odd, the bytes run through all 256
    // values, NUL included, before they repeat.
    std::string binary(300 * 1024, '\0');
    for (size_t i = 0; i < binary.size(); ++i)
        binary[i] = static_cast<char>(i * 7);
    dir.file("source/sub/binary", binary);
    dir.file("source/read-only/inside", "beta");
    fs::create_symlink("../text", source / "sub" / "relative-link");
    fs::create_symlink("/nowhere/at/all", source / "dangling");
    // A pipe has to be made anew and not read: opening it for reading would wait for a writer that
    // does not come.
    ASSERT_EQ(mkfifo((source / "pipe").c_str(), 0640), 0);
    fs::permissions(source / "text", fs::perms(0640));
    fs::permissions(source / "sub" / "binary", fs::perms(0751));
    if (xattrs) {
        ASSERT_EQ(setxattr((source / "text").c_str(), "user.note", "one", 3, 0), 0);
        ASSERT_EQ(setxattr((source / "sub").c_str(), "user.folder", "two\0x", 5, 0), 0);
    }
    setTimes(source / "text", 1234567890, 123456789);
    setTimes(source / "sub" / "relative-link", 1000000000, 1);
    setTimes(source / "read-only" / "inside", 1500000000, 999999999);
    // Folders come after everything inside them has been made, as making an entry would replace
    // the times set here. The modification time also survives the mode change below.
    for (const char *folder : {"sub", "read-only", "."})
        setTimes(source / folder, 1600000000, 500);
    // The copy of this folder must be filled before it takes mode 0555, or an ordinary user could
    // not create "inside" in it.
    fs::permissions(source / "read-only", fs::perms(0555));
    auto before = describeTree(source);

    EXPECT_EQ(codeOf(file_manager::copyItem(source.string(), (dir / "copy").string())), 0);

    EXPECT_EQ(describeTree(dir / "copy"), before);
    // The source must come through unchanged too. Access times are not part of a description, so
    // reading it is no difference.
    EXPECT_EQ(describeTree(source), before);
    EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"source", "copy"}));
    if (xattrs) {
        // The length is 12 for "user.folder=", 5 for the value with its NUL, and 1 for the
        // semicolon, 18 in all.
        EXPECT_EQ(userAttributes(dir / "copy" / "sub"), std::string("user.folder=two\0x;", 18));
    }
}

TEST(FileManagerCopy, SingleItemsKeepWhatTheyAre) {
    TempDir dir;
    dir.file("file", "data");
    fs::create_symlink("file", dir / "link");
    setTimes(dir / "file", 1234567890, 42);
    for (const char *name : {"file", "link"}) {
        SCOPED_TRACE(name);
        std::string copy = std::string(name) + "-copy";
        EXPECT_EQ(codeOf(file_manager::copyItem((dir / name).string(), (dir / copy).string())), 0);
        // Compared without following links: "link-copy" must again be a link to "file", with the
        // modification time of "link".
        EXPECT_EQ(describeItem(dir / copy), describeItem(dir / name));
    }
}

TEST(FileManagerCopy, FailureMidwayLeavesNoTargetAndSourceIntact) {
    TempDir dir;
    // The unprivileged child may pass through and write the output folder only.
    fs::permissions(dir.path(), fs::perms(0755));
    fs::path source = dir / "source";
    dir.file("source/a-first", "one");
    dir.file("source/sub/readable", "two");
    dir.file("source/sub/secret", "three");
    dir.file("source/z-last", "four");
    // With no rights at all the file cannot be read by an ordinary user, though root could read
    // it, hence the child below. Readable files around it give the copy something to have made
    // before it fails.
    fs::permissions(source / "sub" / "secret", fs::perms::none);
    fs::permissions(dir.folder("out"), fs::perms::all);
    auto before = describeTree(source);

    int result = runUnprivileged(
        [&] { return static_cast<int>(codeOf(file_manager::copyItem(source, dir / "out/copy"))); });

    EXPECT_EQ(result, EACCES);
    // Hidden names count in this listing, so neither a partial target nor a staging folder may
    // remain.
    EXPECT_TRUE(namesIn(dir / "out").empty());
    EXPECT_EQ(describeTree(source), before);
}

TEST(FileManagerCopy, RefusesBadSourcesAndFoldersIntoThemselves) {
    TempDir dir;
    dir.file("folder/sub/file", "x");
    struct Case {
        const char *name;
        fs::path from, to;
        long code;
    } cases[] = {
        {"missing source", dir / "missing", dir / "copy", ENOENT},
        {"into itself", dir / "folder", dir / "folder" / "sub" / "copy", EINVAL},
        {"into itself directly", dir / "folder", dir / "folder" / "copy", EINVAL},
        {"missing destination folder", dir / "folder", dir / "none" / "copy", ENOENT},
    };
    auto before = describeTree(dir.path());
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(codeOf(file_manager::copyItem(c.from, c.to)), c.code);
        // The description covers the whole temporary folder with its modification times, so an
        // item that was made and taken away again can show as well.
        EXPECT_EQ(describeTree(dir.path()), before);
    }
}

TEST(FileManagerMove, WithinOneFileSystem) {
    TempDir dir;
    dir.file("folder/sub/file", "x");
    auto before = describeTree(dir / "folder");
    // A folder cannot move below itself, and the refusal must leave it as it was. Only then is the
    // same folder used for the move that succeeds.
    EXPECT_EQ(codeOf(file_manager::moveItem(dir / "folder", dir / "folder/sub/inside")), EINVAL);
    EXPECT_EQ(describeTree(dir / "folder"), before);

    EXPECT_EQ(codeOf(file_manager::moveItem(dir / "folder", dir / "renamed")), 0);
    EXPECT_FALSE(fs::exists(dir / "folder"));
    EXPECT_EQ(describeTree(dir / "renamed"), before);
    EXPECT_EQ(codeOf(file_manager::moveItem(dir / "gone", dir / "other")), ENOENT);
}

TEST(FileManagerMove, AcrossFileSystemsRemovesSourceOnlyAfterCopy) {
    TempDir dir;
    OtherDevice other(dir);
    if (other.root.empty())
        GTEST_SKIP() << "/dev/shm is not a separate device here";
    bool xattrs = supportsUserXattrs(other.root) && supportsUserXattrs(dir.path());
    std::ofstream(other.root / "file") << "single";
    fs::create_directories(other.root / "tree" / "sub");
    std::ofstream(other.root / "tree" / "sub" / "data") << "nested";
    fs::create_symlink("sub/data", other.root / "tree" / "link");
    if (xattrs) {
        ASSERT_EQ(setxattr((other.root / "tree" / "sub" / "data").c_str(), "user.k", "v", 1, 0), 0);
    }
    // Set after the contents, the link and the attribute are in place. The moved tree is a copy
    // with new inodes, so these times arrive only if the move carries them over.
    setTimes(other.root / "tree" / "sub" / "data", 1234567890, 5);
    setTimes(other.root / "tree", 1234567890, 6);

    for (const char *name : {"file", "tree"}) {
        SCOPED_TRACE(name);
        auto before = describeTree(other.root / name);
        EXPECT_EQ(codeOf(file_manager::moveItem(other.root / name, dir / name)), 0);
        // `symlink_status` would also find a link left behind, even one whose target is already
        // gone.
        EXPECT_FALSE(fs::exists(fs::symlink_status(other.root / name)));
        EXPECT_EQ(describeTree(dir / name), before);
    }
}

TEST(FileManagerMove, AcrossFileSystemsRefusesWhenSourceCannotBeRemoved) {
    TempDir dir;
    OtherDevice other(dir);
    if (other.root.empty())
        GTEST_SKIP() << "/dev/shm is not a separate device here";
    fs::permissions(dir.path(), fs::perms(0755));
    fs::permissions(dir.folder("out"), fs::perms::all);
    // Taking an entry out of a folder needs write permission on that folder, not on the file. The
    // child can therefore read and copy the file, but cannot finish the move.
    fs::path locked = other.root / "locked";
    fs::create_directories(locked);
    std::ofstream(locked / "file") << "stays";
    fs::permissions(other.root, fs::perms(0755));
    // Readable by all, writable by nobody but its root owner (and not even by a
    // non-root owner once its write right is gone).
    fs::permissions(locked, fs::perms(0555));

    int result = runUnprivileged([&] {
        return static_cast<int>(codeOf(file_manager::moveItem(locked / "file", dir / "out/file")));
    });
    // Write permission is given back so that an ordinary user's clean-up can empty the folder.
    fs::permissions(locked, fs::perms(0755));

    EXPECT_EQ(result, EACCES);
    // A refused move leaves one item and not two: the source stays, and the copy already made or
    // begun is gone from "out".
    EXPECT_EQ(contentsOfFile(locked / "file"), "stays");
    EXPECT_TRUE(namesIn(dir / "out").empty());
}

TEST(FileManagerNames, AwkwardNamesCopyAndMove) {
    const std::string names[] = {"quo\"te's",    "back\\slash", "new\nline", "-n",
                                 "two  spaces ", "bad\xff\xfe", "tab\there"};
    TempDir dir;
    for (const std::string &name : names) {
        SCOPED_TRACE(name);
        // Each file holds its own name as its contents, so a name that was altered on the way to
        // another file would be noticed.
        fs::path source = dir.file("source-" + name, name);
        fs::path copy = dir / ("copy-" + name);
        fs::path moved = dir / ("moved-" + name);
        EXPECT_EQ(codeOf(file_manager::copyItem(source, copy)), 0);
        EXPECT_EQ(contentsOfFile(copy), name);
        EXPECT_EQ(codeOf(file_manager::moveItem(source, moved)), 0);
        EXPECT_EQ(contentsOfFile(moved), name);
        EXPECT_FALSE(fs::exists(source));
    }
}

TEST(FileManagerListing, NamesInFileSystemOrderWithoutDots) {
    TempDir dir;
    for (const char *name : {"b", ".hidden", "a", "new\nline"})
        dir.file(std::string("folder/") + name);
    // The expected order is read from the same folder and not sorted. Since vectors are compared,
    // a listing that sorted its names would fail wherever the file system keeps another order.
    std::vector<std::string> expected;
    for (const auto &entry : fs::directory_iterator(dir / "folder"))
        expected.push_back(entry.path().filename().string());

    EXPECT_EQ(file_manager::contentsOfDirectory(dir / "folder"), expected);
    try {
        file_manager::contentsOfDirectory(dir / "missing");
        ADD_FAILURE() << "no error";
    } catch (const platform::Error &error) {
        EXPECT_EQ(error.code(), ENOENT);
    }
}

TEST(FileManagerVolume, LabelElseMountPointName) {
    TempDir dir;
    dir.file("My Disk/file");
    dir.file("My Disk2/file");
    dir.file("plain/file");
    // In this table format a space in a mount point is written as octal `\040`. The field
    // `shared:1` stands in one line only, so the type must be found after the lone dash and not at
    // a fixed place. A line that cannot be read must not spoil the others.
    std::ofstream(dir / "mountinfo")
        << "1 0 8:1 / / rw - ext4 /dev/root rw\n"
        << "2 1 0:50 / " << dir.path().string() << "/My\\040Disk rw shared:1 - tmpfs tmpfs rw\n"
        << "3 1 0:51 / " << dir.path().string() << "/My\\040Disk2 rw - tmpfs tmpfs rw\n"
        << "garbage\n";
    std::string table = (dir / "mountinfo").string();
    fs::path labels = dir.folder("labels");
    struct Case {
        const char *name;
        fs::path item;
        std::optional<std::string> volume;
    } cases[] = {
        {"mount with escaped space", dir / "My Disk" / "file", "My Disk"},
        {"longer mount sharing a prefix", dir / "My Disk2" / "file", "My Disk2"},
        {"mount point itself", dir / "My Disk", "My Disk"},
        {"unlabelled root", dir / "plain" / "file", std::nullopt},
        {"missing item", dir / "missing", std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(file_manager::volumeName(c.item, table, labels), c.volume);
    }

    // A label link to the block device whose number the item's file system carries.
    struct stat item;
    ASSERT_EQ(stat(dir.path().c_str(), &item), 0);
    // The node carries the device number that `stat` reports for the folder, so the label is
    // matched by number and not by the device path in the table.
    if (mknod((dir / "device").c_str(), S_IFBLK | 0600, item.st_dev) != 0)
        GTEST_SKIP() << "cannot make device nodes here";
    // Label links write a space as hexadecimal `\x20`, unlike the octal form of the mount table.
    // The item had no name above and must now get "Backup Disk" from the label.
    fs::create_symlink(dir / "device", labels / "Backup\\x20Disk");
    EXPECT_EQ(file_manager::volumeName(dir / "plain" / "file", table, labels), "Backup Disk");
}

TEST(FileManagerCopy, SetIdBitsStayOnlyWithTheOwnerAndGroupTheyGrant) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    fs::permissions(dir.folder("out"), fs::perms::all);
    // As root the child copies as another user, who can keep neither owner nor group;
    // otherwise it copies its own files and keeps both.
    const bool otherCopier = geteuid() == 0;
    struct Case {
        const char *name;
        // The second mode is what remains when the copy belongs to someone else: 06755 loses both
        // set-id bits and becomes 0755, while 01755 stays, as the sticky bit lends nobody's
        // identity.
        mode_t mode, modeWhenNotKept;
    } cases[] = {
        {"setuid", 04755, 0755},
        {"setgid", 02755, 0755},
        {"both", 06755, 0755},
        {"sticky only", 01755, 01755},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::path source = dir.file(c.name, "program");
        ASSERT_EQ(chmod(source.c_str(), c.mode), 0);
        fs::path copy = dir / "out" / c.name;

        int result = runUnprivileged(
            [&] { return static_cast<int>(codeOf(file_manager::copyItem(source, copy))); });

        ASSERT_EQ(result, 0);
        EXPECT_EQ(statusOf(copy).st_mode & 07777, otherCopier ? c.modeWhenNotKept : c.mode);
        EXPECT_EQ(statusOf(source).st_mode & 07777, c.mode);
        if (otherCopier) {
            EXPECT_NE(statusOf(copy).st_uid, statusOf(source).st_uid);
            // Whoever may keep the owner keeps the bits too.
            fs::path rootCopy = dir / (std::string(c.name) + "-by-root");
            // This copy runs in the test's own process and not in the child, so root can give the
            // copy the source's owner and group.
            EXPECT_EQ(codeOf(file_manager::copyItem(source, rootCopy)), 0);
            EXPECT_EQ(statusOf(rootCopy).st_mode & 07777, c.mode);
        }
    }
}

TEST(FileManagerCopy, HolesStayHoles) {
    TempDir dir;
    // 8 MiB, far more than the few blocks that "head" and "tail" need, so a filled hole stands out
    // clearly in the block count.
    constexpr off_t hole = 8 << 20;
    struct Case {
        const char *name;
        bool endsInHole;
    } cases[] = {{"data after the hole", false}, {"ending in a hole", true}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::path source = dir.file(c.name, "head");
        {
            // Opened for reading and writing together, the file is not truncated and keeps "head".
            // Seeking past its end before writing leaves the hole, and the file is then 8388612
            // bytes long.
            std::ofstream out(source, std::ios::in | std::ios::out);
            out.seekp(hole);
            out << "tail";
        }
        if (c.endsInHole) {
            // The length grows to 16 MiB without data, so no write at the last byte marks the end;
            // a copy that moves only data would come out short.
            ASSERT_EQ(truncate(source.c_str(), 2 * hole), 0);
        }
        struct stat before = statusOf(source);
        // `st_blocks` counts units of 512 bytes. A source that takes up as much as the hole has no
        // hole, and there is nothing to compare.
        if (before.st_blocks * 512 >= hole)
            GTEST_SKIP() << "this file system keeps no holes";
        fs::path copy = dir / (std::string(c.name) + "-copy");

        EXPECT_EQ(codeOf(file_manager::copyItem(source, copy)), 0);

        struct stat after = statusOf(copy);
        EXPECT_EQ(after.st_size, before.st_size);
        // The 16 blocks, 8 KiB, leave room for the file system to lay out the copy a little
        // differently, but not for a written-out hole.
        EXPECT_LE(after.st_blocks, before.st_blocks + 16);
        EXPECT_EQ(contentsOfFile(copy), contentsOfFile(source));
    }
}

// fusefat refuses ftruncate: a file that ends in a hole still gets its whole length.
TEST(FileManagerCopy, AFileEndingInAHoleKeepsItsLengthWhereTruncateIsRefused) {
    TempDir dir;
    fs::path source = dir.file("source", "head");
    // Four bytes of data in a file of 1048576, the rest a hole. This is done before the fault is
    // put in place, as the source itself needs the truncation.
    ASSERT_EQ(truncate(source.c_str(), 1 << 20), 0);
    system_call_faults::TruncateRefused refused;

    EXPECT_EQ(codeOf(file_manager::copyItem(source, dir / "copy")), 0);

    EXPECT_EQ(statusOf(dir / "copy").st_size, 1 << 20);
    EXPECT_EQ(contentsOfFile(dir / "copy"), contentsOfFile(source));
}

TEST(FileManagerCopy, HardLinksInsideTheTreeStayLinked) {
    TempDir dir;
    fs::path source = dir / "source";
    dir.file("source/first", "shared");
    dir.file("source/separate", "shared");
    dir.file("outside", "elsewhere");
    fs::create_directories(source / "sub");
    fs::create_hard_link(source / "first", source / "sub" / "second");
    fs::create_hard_link(source / "first", source / "third");
    // This file has two links, but only one of them lies inside the tree. Its copy must have a
    // single link, so the source's link count alone does not tell whether a second name will be
    // met.
    fs::create_hard_link(dir / "outside", source / "linked-outside");
    fs::create_symlink("first", source / "link");
    fs::create_hard_link(source / "link", source / "link-again");

    EXPECT_EQ(codeOf(file_manager::copyItem(source, dir / "copy")), 0);

    fs::path copy = dir / "copy";
    struct stat first = statusOf(copy / "first");
    // On one file system a copy could be linked to the source itself; a different inode shows that
    // new data was made.
    EXPECT_NE(first.st_ino, statusOf(source / "first").st_ino);
    // The three names are "first", "sub/second" and "third". "separate" has the same contents but
    // is its own file, so links must be recognised by inode and not by data.
    EXPECT_EQ(first.st_nlink, 3u);
    for (const char *name : {"sub/second", "third"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(statusOf(copy / name).st_ino, first.st_ino);
    }
    // Links are items that can have several names too, and the pair must share one inode in the
    // copy.
    EXPECT_EQ(statusOf(copy / "link-again").st_ino, statusOf(copy / "link").st_ino);
    EXPECT_EQ(statusOf(copy / "separate").st_nlink, 1u);
    EXPECT_EQ(statusOf(copy / "linked-outside").st_nlink, 1u);
    EXPECT_EQ(describeTree(copy), describeTree(source));
}

TEST(FileManagerCopy, AttributesTheDestinationCannotStoreAreAWarning) {
    TempDir dir;
    RamfsMount ramfs(dir);
    if (ramfs.root.empty())
        GTEST_SKIP() << "mounting a ramfs needs root";
    if (!supportsUserXattrs(dir.path()))
        GTEST_SKIP() << "no user attributes on the source's file system";
    fs::path file = dir.file("source/file", "data");
    ASSERT_EQ(setxattr(file.c_str(), "user.note", "one", 3, 0), 0);
    ASSERT_EQ(setxattr((dir / "source").c_str(), "user.folder", "two", 3, 0), 0);
    LogCapture log;

    EXPECT_EQ(codeOf(file_manager::copyItem(dir / "source", ramfs.root / "copy")), 0);
    EXPECT_EQ(contentsOfFile(ramfs.root / "copy" / "file"), "data");
    EXPECT_EQ(userAttributes(ramfs.root / "copy" / "file"), "");
    auto warnings = log.texts(platform::log::Severity::Warning);
    for (const char *attribute : {"user.note", "user.folder"}) {
        SCOPED_TRACE(attribute);
        // A warning must name each attribute that was dropped, the file's and the folder's alike,
        // as the copy itself reports success.
        EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const std::string &text) {
            return text.find(attribute) != std::string::npos;
        }));
    }

    // A move across file systems takes the same way, then removes the source.
    EXPECT_EQ(codeOf(file_manager::moveItem(file, ramfs.root / "moved")), 0);
    EXPECT_EQ(contentsOfFile(ramfs.root / "moved"), "data");
    EXPECT_FALSE(fs::exists(file));
}

// In a folder shared with others, a folder named as a copy's staging folder is another
// user's (or a copy's still running): a copy takes away only what it made itself.
TEST(FileManagerCopy, FoldersItDidNotMakeStayWhateverTheirName) {
    TempDir dir;
    fs::path shared = dir.folder("shared");
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    fs::path others = dir.file("shared/.quorvel-copy-k1ll3d00/theirs", "not yours");
    if (geteuid() == 0) {
        // Given to another user when the test can do so; otherwise the folder merely stands for
        // one that this copy did not make.
        ASSERT_EQ(lchown(others.parent_path().c_str(), 65534, 65534), 0);
    }
    fs::path source = dir.file("source", "data");

    EXPECT_EQ(codeOf(file_manager::copyItem(source, shared / "copy")), 0);

    // Exactly two names: the copy's own staging folder has gone, and the one with a similar name
    // is untouched.
    EXPECT_EQ(namesIn(shared), (std::set<std::string>{"copy", ".quorvel-copy-k1ll3d00"}));
    EXPECT_EQ(contentsOfFile(others), "not yours");
    EXPECT_EQ(contentsOfFile(shared / "copy"), "data");
}

// A FUSE file system without chmod refuses every mode change with ENOSYS: the copy
// keeps the data, and a copy that fails still takes away all it made.
TEST(FileManagerCopy, ChmodUnsupportedIsAWarningAndAFailedCopyLeavesNothing) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    fs::path out = dir.folder("out");
    fs::permissions(out, fs::perms::all);
    dir.file("good/file", "data");
    dir.file("bad/sub/readable", "two");
    dir.file("bad/sub/secret", "three");
    fs::permissions(dir / "bad/sub/secret", fs::perms::none);
    // Put in place after the modes above are set, and active for both copies below.
    system_call_faults::ChmodUnsupported unsupported;

    {
        LogCapture log;
        // Success is still reported, as the data has arrived; what could not be kept is told by
        // the warning checked below.
        EXPECT_EQ(codeOf(file_manager::copyItem(dir / "good", out / "good")), 0);
        EXPECT_EQ(contentsOfFile(out / "good/file"), "data");
        EXPECT_TRUE(log.contains("mode of"));
    }
    const int result = runUnprivileged(
        [&] { return static_cast<int>(codeOf(file_manager::copyItem(dir / "bad", out / "bad"))); });
    EXPECT_EQ(result, EACCES);
    // The clean-up must work although it cannot change modes either. The first copy, which
    // succeeded, stays.
    EXPECT_EQ(namesIn(out), (std::set<std::string>{"good"}));
}

// The staging folder swapped for a link to another file when the clean-up of a failed
// copy changes modes: that file keeps its mode, as the clean-up follows no link.
TEST(FileManagerCopy, CleanUpFollowsNoLinkSwappedIn) {
    TempDir dir;
    fs::permissions(dir.path(), fs::perms(0755));
    fs::path out = dir.folder("out");
    fs::permissions(out, fs::perms::all);
    dir.file("bad/sub/secret", "three");
    fs::permissions(dir / "bad/sub/secret", fs::perms::none);
    // The copier could change this file's mode, were a link to lead there.
    fs::path victim = dir.file("victim", "kept");
    fs::permissions(victim, fs::perms(0644));
    if (geteuid() == 0) {
        ASSERT_EQ(lchown(victim.c_str(), 65534, 65534), 0);
    }
    // Runs just before the next mode change. It moves the staging folder aside and puts a link to
    // `victim` under its old name, so a clean-up that changed modes through that path would reach
    // `victim`. The link is made only if the rename succeeded.
    system_call_faults::BeforeNextChmod swap([&] {
        for (const std::string &name : namesIn(out))
            if (name.starts_with(".quorvel-copy-") &&
                rename((out / name).c_str(), (out / "moved away").c_str()) == 0)
                fs::create_symlink(victim, out / name);
    });

    const int result = runUnprivileged(
        [&] { return static_cast<int>(codeOf(file_manager::copyItem(dir / "bad", out / "bad"))); });

    EXPECT_EQ(result, EACCES);
    // Any mode other than 0644 would show that a change went through the link.
    EXPECT_EQ(statusOf(victim).st_mode & 07777, 0644u);
    EXPECT_EQ(contentsOfFile(victim), "kept");
}

// Each file and folder made is synced before its name appears, and nothing more: never
// the whole destination file system.
TEST(FileManagerCopy, SyncsWhatItMadeAndNotTheFileSystem) {
    TempDir dir;
    dir.file("source/file", "data");
    dir.file("source/sub/inner", "more");
    fs::create_symlink("file", dir / "source/link");
    // Recording begins after the source is written, so what is found below comes from the copy.
    system_call_faults::SyncRecorder syncs;

    ASSERT_EQ(codeOf(file_manager::copyItem(dir / "source", dir / "copy")), 0);

    EXPECT_EQ(syncs.fileSystemSyncs(), 0);
    const auto synced = syncs.synced();
    // The destination's parent is in the list, since a new name is lasting only once the folder
    // that holds it is synced. The link is not, as it has no contents to sync.
    for (const fs::path &made :
         {dir / "copy", dir / "copy/file", dir / "copy/sub", dir / "copy/sub/inner", dir.path()}) {
        const struct stat status = statusOf(made);
        // Matched by device and inode and not by path, so an item synced under an earlier name
        // still counts after its rename.
        EXPECT_TRUE(synced.contains({status.st_dev, status.st_ino})) << made;
    }
}

TEST(FileManagerMove, AcrossFileSystemsKeepsWhatWasAddedMeanwhile) {
    TempDir dir;
    OtherDevice other(dir);
    if (other.root.empty())
        GTEST_SKIP() << "/dev/shm is not a separate device here";
    fs::path tree = other.root / "tree";
    fs::create_directories(tree / "sub");
    fs::create_directories(tree / "untouched");
    std::ofstream(tree / "sub" / "data") << "copied";
    std::ofstream(tree / "top") << "copied";
    // Once the copy is under way, new entries arrive in the source.
    OpenGate gate(tree / "sub" / "data", [&] {
        std::ofstream(tree / "sub" / "added") << "new";
        std::ofstream(tree / "late") << "new";
    });
    // The gate is declared after `other`, so its thread has ended before that folder is removed.
    if (!gate.works())
        GTEST_SKIP() << "fanotify permission events need root";

    auto error = file_manager::moveItem(tree, dir / "tree");

    ASSERT_TRUE(error.has_value());
    // Removing only what was copied leaves the new entries in place, and their folders then refuse
    // to be removed as not empty. The move reports that instead of deleting data that may exist
    // nowhere else.
    EXPECT_EQ(error->code(), ENOTEMPTY);
    EXPECT_NE(error->localizedDescription().find((tree / "sub").string()), std::string::npos)
        << error->localizedDescription();
    // "top" and "untouched" were copied and are gone. "late" is new, and "sub" stays only because
    // "added" is in it.
    EXPECT_EQ(namesIn(tree), (std::set<std::string>{"sub", "late"}));
    EXPECT_EQ(namesIn(tree / "sub"), (std::set<std::string>{"added"}));
    EXPECT_EQ(contentsOfFile(tree / "sub" / "added"), "new");
    // The copy at the destination stays whole in spite of the error, since its originals have
    // already been removed.
    EXPECT_EQ(contentsOfFile(dir / "tree" / "sub" / "data"), "copied");
    EXPECT_EQ(contentsOfFile(dir / "tree" / "top"), "copied");
    EXPECT_TRUE(fs::is_directory(dir / "tree" / "untouched"));
}

// The process's own table: the name is kept per mount, so a mount moved elsewhere keeps
// its identity and must still be named anew from the changed table, also when another
// reader of the table saw the change first.
TEST(FileManagerVolume, NameFollowsAMountMovedToAnotherFolder) {
    for (const bool tableReadFirst : {false, true}) {
        SCOPED_TRACE(tableReadFirst ? "the table read first" : "the name asked first");
        TempDir dir;
        const fs::path parent = dir.folder("parent");
        if (::mount("quorvel-test", parent.c_str(), "tmpfs", 0, nullptr) != 0)
            GTEST_SKIP() << "mounting needs privileges: " << std::strerror(errno);
        // Unmounts when its scope ends, also after a failed assertion. Being declared after `dir`,
        // it acts before the temporary folder is deleted.
        struct Unmount {
            fs::path folder;
            ~Unmount() { ::umount2(folder.c_str(), MNT_DETACH); }
        } unmountParent{parent};
        // A move needs a parent that shares no mounts with others.
        ASSERT_EQ(::mount(nullptr, parent.c_str(), nullptr, MS_PRIVATE, nullptr), 0);
        const fs::path first = parent / "First Place";
        const fs::path second = parent / "Second Place";
        fs::create_directories(first);
        fs::create_directories(second);
        ASSERT_EQ(::mount("quorvel-test", first.c_str(), "tmpfs", 0, nullptr), 0);
        std::ofstream(first / "file") << "data";
        // The table is looked at again only after a few milliseconds, and the kernel
        // gives the last round's mount and device numbers to this one.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // This first question lets the name be remembered for the mount, which is what could make
        // the answer after the move out of date.
        EXPECT_EQ(file_manager::volumeName((first / "file").string()), "First Place");

        ASSERT_EQ(::mount(first.c_str(), second.c_str(), nullptr, MS_MOVE, nullptr), 0);
        // Destroyed before `unmountParent`, so the inner mount goes first. It names the new place,
        // as the mount is no longer at `first`.
        Unmount unmountMoved{second};
        if (tableReadFirst) {
            // Another reader takes in the changed table here, so the name must not depend on
            // `volumeName` being the one to notice the change.
            const auto mounts = platform::readMountTable(platform::processMountTable);
            ASSERT_TRUE(
                std::any_of(mounts.begin(), mounts.end(), [&](const platform::Mount &mount) {
                    return mount.mountPoint == second.string();
                }));
        }
        // The table is looked at again only after a few milliseconds.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(file_manager::volumeName((second / "file").string()), "Second Place");
        // With its mount gone, `first` is an ordinary folder on the outer tmpfs and takes the name
        // of that mount point.
        EXPECT_EQ(file_manager::volumeName(first.string()), "parent");
    }
}
