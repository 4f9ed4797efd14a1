/*
 * Builds real files, folders, links and attributes in a temporary folder and compares what the
 * default file system's basic, POSIX, Finder and full views report about them. Part of a view is a
 * snapshot and part is read on each call, so the order of steps matters: the disk is prepared
 * before the view is taken, and a few tests change it afterwards to tell the two parts apart.
 * Tests that need user extended attributes, root or inode flags skip where these are lacking.
 */
#include "utilities/attribute_views.h"
#include "utilities/default_apple_attributes.h"
#include "utilities/default_basic_attributes.h"
#include "utilities/file_system.h"

#include "support/path_at.h"
#include "support/property_list_writer.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <set>

namespace fs = std::filesystem;
using fixture::PlistFormat;

namespace {

const FileSystem &fileSystem() {
    return *FileSystems::defaultFileSystem();
}

// Adds the user. prefix that Linux demands for such attributes, so callers pass the bare name that
// the views use as well. A failed ASSERT leaves only this helper; the calling test is marked as
// failed but goes on.
void setAttribute(const fs::path &file, const std::string &name, const std::string &value) {
    ASSERT_EQ(::setxattr(file.c_str(), ("user." + name).c_str(), value.data(), value.size(), 0), 0)
        << name;
}

// Starts from zero bytes and sets the listed offsets, so {{8, 0x08}} gives 32 bytes of which only
// byte 8 is not zero. Offsets must lie below the size, as the index is not checked.
std::string finderInfo(std::initializer_list<std::pair<size_t, unsigned char>> bytes,
                       size_t size = 32) {
    std::string info(size, '\0');
    for (auto [offset, value] : bytes)
        info[offset] = static_cast<char>(value);
    return info;
}

// Every test sees the eight default labels: the synced preferences live under HOME.
class AttributeViews : public ::testing::Test {
protected:
    // The folder has to be declared before the variable, whose initializer asks for its path.
    // Destruction runs the other way round, so HOME is restored before the folder it points to is
    // removed.
    TempDir dir;
    ScopedEnv home{"HOME", dir.path().string()};
};

} // namespace

TEST_F(AttributeViews, RegularFileSizesAddTheResourceFork) {
    SKIP_WITHOUT_USER_XATTRS(dir.path());
    auto plain = dir.file("plain", "0123456789");
    auto forked = dir.file("forked", "abc");
    setAttribute(forked, "com.apple.ResourceFork", std::string(100, 'r'));

    auto plainView = fileSystem().basicAttributes(pathAt(plain));
    ASSERT_TRUE(plainView);
    // Without the attribute the resource size is absent, not zero, and the total equals the data
    // size in both fields.
    EXPECT_EQ(plainView->resourceSize(), std::nullopt);
    EXPECT_EQ(plainView->dataSize(), plainView->totalSize());
    EXPECT_EQ(plainView->dataSize().actual, 10);

    auto forkedView = fileSystem().basicAttributes(pathAt(forked));
    ASSERT_TRUE(forkedView);
    ASSERT_TRUE(forkedView->resourceSize());
    EXPECT_EQ(forkedView->resourceSize()->actual, 100);
    // The fork is kept in an extended attribute, so its allocated size is its plain length, with
    // no rounding to disk blocks. What the three data bytes occupy depends on the file system,
    // which is why that number is only compared through the sum below.
    EXPECT_EQ(forkedView->resourceSize()->allocated, 100);
    EXPECT_EQ(forkedView->dataSize().actual, 3);
    EXPECT_EQ(forkedView->totalSize().actual, 103);
    EXPECT_EQ(forkedView->totalSize().allocated, forkedView->dataSize().allocated + 100);
}

TEST_F(AttributeViews, FolderTotalsCarryTheLogicalSumInBothFields) {
    auto empty = dir.folder("empty");
    auto full = dir.folder("full");
    dir.file("full/ten", std::string(10, 'x'));
    // The 20 bytes lie one level deeper than the 10, so a walk that stopped at the first level
    // would answer 10 instead of 30.
    dir.file("full/inner/twenty", std::string(20, 'y'));
    // A package is summed like any other folder: its 7 bytes in Contents count although the Finder
    // shows it as one item.
    auto package = dir.folder("Tool.app");
    dir.file("Tool.app/Contents/binary", std::string(7, 'z'));

    struct Case {
        fs::path folder;
        FileSize expected;
    } cases[] = {{empty, {0, 0}}, {full, {30, 30}}, {package, {7, 7}}};
    for (const auto &c : cases) {
        auto view = fileSystem().basicAttributes(pathAt(c.folder));
        ASSERT_TRUE(view) << c.folder;
        EXPECT_EQ(view->totalSize(), c.expected) << c.folder;
        EXPECT_EQ(view->dataSize(), c.expected) << c.folder;
        EXPECT_EQ(view->resourceSize(), std::nullopt) << c.folder;
    }

    // The walk runs anew on every call.
    auto view = fileSystem().basicAttributes(pathAt(full));
    // The view is older than this file, so its total has to move from 30 to 30 + 5 = 35.
    dir.file("full/five", std::string(5, 'w'));
    EXPECT_EQ(view->totalSize(), (FileSize{35, 35}));
}

TEST_F(AttributeViews, KindFlagsAndUndeterminedSizes) {
    auto file = dir.file("file", "data");
    auto folder = dir.folder("folder");
    auto link = dir / "link";
    fs::create_symlink(file, link);
    auto pipe = dir / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);

    // Each row sets exactly one of the four kind flags. Sizes are undetermined for the link and
    // the pipe, which are neither regular files nor folders; the link's size is not taken from its
    // target, though that exists and has four bytes.
    struct Case {
        fs::path item;
        bool directory, symbolicLink, regular, other;
        bool sizesUndetermined;
    } cases[] = {
        {file, false, false, true, false, false},
        {folder, true, false, false, false, false},
        {link, false, true, false, false, true},
        {pipe, false, false, false, true, true},
    };
    for (const auto &c : cases) {
        auto view = fileSystem().basicAttributes(pathAt(c.item));
        ASSERT_TRUE(view) << c.item;
        EXPECT_EQ(view->isDirectory(), c.directory) << c.item;
        EXPECT_EQ(view->isSymbolicLink(), c.symbolicLink) << c.item;
        EXPECT_EQ(view->isRegularFile(), c.regular) << c.item;
        EXPECT_EQ(view->isOther(), c.other) << c.item;
        EXPECT_EQ(view->totalSize().isUndetermined(), c.sizesUndetermined) << c.item;
        EXPECT_EQ(view->dataSize().isUndetermined(), c.sizesUndetermined) << c.item;
    }
}

TEST_F(AttributeViews, MissingSnapshotValuesGiveTheDefaults) {
    // Both views are built by hand from empty snapshots and a path that was never made, so the
    // values checked here are what callers get for keys a snapshot lacks: a harmless default or an
    // absent value, not an exception.
    DefaultBasicAttributes basic(pathAt(dir / "gone"), platform::ResourceValues{});
    EXPECT_TRUE(basic.isOther());
    EXPECT_FALSE(basic.isInvisible());
    EXPECT_TRUE(basic.totalSize().isUndetermined());
    EXPECT_TRUE(basic.dataSize().isUndetermined());
    EXPECT_EQ(basic.resourceSize(), std::nullopt);
    EXPECT_EQ(basic.creationDate(), FileAttributeView::Date{});

    DefaultAppleAttributes apple(pathAt(dir / "gone"), platform::FileAttributes{},
                                 platform::ResourceValues{});
    EXPECT_EQ(apple.kind(), "Unrecognized File Type");
    EXPECT_TRUE(apple.tags().empty());
    EXPECT_FALSE(apple.isAlias());
    EXPECT_FALSE(apple.isPackage());
    EXPECT_EQ(apple.creatorCode(), std::nullopt);
    EXPECT_EQ(apple.typeCode(), std::nullopt);
    EXPECT_EQ(apple.comments(), std::nullopt);
    EXPECT_FALSE(apple.isStationary());
}

TEST_F(AttributeViews, PermissionsKeepOnlyTheSixReadAndWriteBits) {
    auto file = dir.file("setuid");
    ASSERT_EQ(::chmod(file.c_str(), 04755), 0);
    auto view = fileSystem().posixAttributes(pathAt(file));
    ASSERT_TRUE(view);
    // The mode 04755 loses its setuid bit and its three execute bits: 0755 without 0111 is 0644.
    EXPECT_EQ(view->permissions(), FilePermissions(0644));
    EXPECT_EQ(view->permissions(), FilePermissions::ownerRead() | FilePermissions::ownerWrite() |
                                       FilePermissions::groupRead() |
                                       FilePermissions::globalRead());
}

TEST_F(AttributeViews, OwnerWithoutAccountIsItsNumber) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "giving a file away needs root";
    auto file = dir.file("orphan");
    // Ids far above any account the system hands out.
    ASSERT_EQ(::lchown(file.c_str(), 3999999, 3999998), 0);
    auto view = fileSystem().posixAttributes(pathAt(file));
    ASSERT_TRUE(view);
    // No account name can be found for these ids, so the views fall back to the number as decimal
    // text. User and group differ by one, which would show up a view that mixed them.
    EXPECT_EQ(view->owner(), "3999999");
    EXPECT_EQ(view->group(), "3999998");
}

TEST_F(AttributeViews, DanglingLinkHasOnlyViewsOfTheLinkItself) {
    auto link = dir / "dangling";
    fs::create_symlink(dir / "nowhere", link);
    const Path path = pathAt(link);

    // The basic view needs the link's target and the full view includes the basic one, so both are
    // absent here, while the POSIX and Finder views below describe the link.
    EXPECT_FALSE(fileSystem().basicAttributes(path));
    EXPECT_FALSE(fileSystem().allAttributes(path));
    auto posix = fileSystem().posixAttributes(path);
    ASSERT_TRUE(posix);
    EXPECT_EQ(posix->permissions(), FilePermissions(0666)); // a link's mode is 0777
    auto finder = fileSystem().finderAttributes(path);
    ASSERT_TRUE(finder);
    EXPECT_FALSE(finder->isPackage());
    // This text is what an empty snapshot gives, so the link must still have been recognised as
    // something.
    EXPECT_NE(finder->kind(), "Unrecognized File Type");
}

TEST_F(AttributeViews, MissingPathHasNoView) {
    // Here not even a link exists, so unlike for the dangling link none of the four views can be
    // made.
    const Path path = pathAt(dir / "missing");
    EXPECT_FALSE(fileSystem().basicAttributes(path));
    EXPECT_FALSE(fileSystem().posixAttributes(path));
    EXPECT_FALSE(fileSystem().finderAttributes(path));
    EXPECT_FALSE(fileSystem().allAttributes(path));
}

TEST_F(AttributeViews, UnreadableFolderHasNoWalkAndHidesItsItems) {
    auto closed = dir.folder("closed");
    auto inside = dir.file("closed/inside", std::string(50, 'i'));
    // Others may read and enter the temporary folder itself, so a child running as another user is
    // stopped by the closed folder and not already by its parent.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                    fs::perms::group_exec | fs::perms::others_read |
                                    fs::perms::others_exec);
    // No rights at all, so the folder is shut to its owner too when the tests run unprivileged.
    fs::permissions(closed, fs::perms::none);

    const int result = runUnprivileged([&] {
        auto folder = fileSystem().basicAttributes(pathAt(closed));
        if (!folder)
            return 1;
        // The folder can still be looked up through its parent, but listing it is refused. The 50
        // bytes inside therefore do not count, and the answer is a sum of zero, not an
        // undetermined size.
        if (folder->totalSize() != FileSize{0, 0})
            return 2;
        // Looking up an item needs the right to enter its folder, so even the views that read no
        // contents are absent.
        if (fileSystem().basicAttributes(pathAt(inside)) ||
            fileSystem().posixAttributes(pathAt(inside)) ||
            fileSystem().allAttributes(pathAt(inside)))
            return 3;
        return 0;
    });
    EXPECT_EQ(result, 0) << "1: no folder view, 2: walked, 3: view of a hidden item";
}

TEST_F(AttributeViews, CommentIsTheStringRootOfItsPropertyList) {
    SKIP_WITHOUT_USER_XATTRS(dir.path());
    // The truncated case below cuts five bytes off this text, into the 32-byte trailer that closes
    // a binary property list and without which its objects cannot be located.
    const std::string binaryText =
        fixture::serialize(fixture::plistString("quarterly figures"), PlistFormat::Binary);
    // An absent attribute means that none is written, while an empty string writes one of zero
    // length. The lists with a number or an array at the root parse well but hold no comment, and
    // bytes that do not parse also give an absent comment instead of an error.
    struct Case {
        const char *name;
        std::optional<std::string> attribute;
        std::optional<std::string> expected;
    } cases[] = {
        {"no attribute", std::nullopt, std::nullopt},
        {"binary string", binaryText, "quarterly figures"},
        {"xml string", fixture::serialize(fixture::plistString("ünïcode"), PlistFormat::Xml),
         "ünïcode"},
        {"number root", fixture::serialize(fixture::plistInteger(42), PlistFormat::Binary),
         std::nullopt},
        {"array root",
         fixture::serialize(fixture::plistArray({fixture::plistString("x")}), PlistFormat::Xml),
         std::nullopt},
        {"truncated", binaryText.substr(0, binaryText.size() - 5), std::nullopt},
        {"empty", std::string(), std::nullopt},
        {"plain text", std::string("just words"), std::nullopt},
    };
    for (const auto &c : cases) {
        auto file = dir.file(c.name);
        if (c.attribute)
            setAttribute(file, FinderCommentPropertyName, *c.attribute);
        auto view = fileSystem().finderAttributes(pathAt(file));
        ASSERT_TRUE(view) << c.name;
        EXPECT_EQ(view->comments(), c.expected) << c.name;
    }
}

// The cases fix the layout of the attribute: bytes 0 to 3 are the type, bytes 4 to 7 the creator,
// byte 8 carries stationery in 0x08 and alias in 0x80, and byte 9 the hidden extension in 0x10. A
// code of four zero bytes counts as absent, so the flag cases expect no codes.
TEST_F(AttributeViews, FinderInformationFlagsAndCodes) {
    SKIP_WITHOUT_USER_XATTRS(dir.path());
    // Short values are read as far as they reach: nine bytes suffice for the flags in byte 8, and
    // four bytes give a type but no creator. Setting both flag bytes to 0xff checks that the other
    // bits in them do no harm.
    struct Case {
        const char *name;
        std::optional<std::string> info;
        bool stationery, alias, extensionHidden;
        std::optional<std::string> type, creator;
    } cases[] = {
        {"none", std::nullopt, false, false, false, std::nullopt, std::nullopt},
        {"stationery", finderInfo({{8, 0x08}}), true, false, false, std::nullopt, std::nullopt},
        {"stationery in nine bytes", finderInfo({{8, 0x08}}, 9), true, false, false, std::nullopt,
         std::nullopt},
        {"four bytes", finderInfo({{0, 'T'}, {1, 'E'}, {2, 'X'}, {3, 'T'}}, 4), false, false, false,
         "TEXT", std::nullopt},
        {"eight bytes", std::string("TEXTttxt"), false, false, false, "TEXT", "ttxt"},
        {"alias", finderInfo({{8, 0x80}}), false, true, false, std::nullopt, std::nullopt},
        {"hidden extension", finderInfo({{9, 0x10}}), false, false, true, std::nullopt,
         std::nullopt},
        {"all flags", finderInfo({{8, 0xff}, {9, 0xff}}), true, true, true, std::nullopt,
         std::nullopt},
    };
    for (const auto &c : cases) {
        auto file = dir.file(c.name);
        if (c.info)
            setAttribute(file, FinderInfoAttributeName, *c.info);
        auto view = fileSystem().finderAttributes(pathAt(file));
        ASSERT_TRUE(view) << c.name;
        EXPECT_EQ(view->isStationary(), c.stationery) << c.name;
        EXPECT_EQ(view->isAlias(), c.alias) << c.name;
        EXPECT_EQ(view->isExtensionHidden(), c.extensionHidden) << c.name;
        EXPECT_EQ(view->typeCode(), c.type) << c.name;
        EXPECT_EQ(view->creatorCode(), c.creator) << c.name;
    }
}

TEST_F(AttributeViews, TagsAreTheLabelsAmongTheTagNames) {
    SKIP_WITHOUT_USER_XATTRS(dir.path());
    auto kde = dir.file("kde");
    // The names are split at commas and trimmed, and the empty piece between the two commas is
    // dropped. Invoices is a tag but not one of the labels, so Red and Blue remain.
    setAttribute(kde, "xdg.tags", " Red ,,Invoices, Blue");
    auto finder = dir.file("finder");
    // Each entry is a name, a line feed and a number, of which only the name is compared with the
    // labels. Green is one, Taxes is not, and the integer entry is passed over without spoiling
    // the rest of the list.
    setAttribute(finder, "com.apple.metadata:_kMDItemUserTags",
                 fixture::serialize(fixture::plistArray({fixture::plistString("Green\n2"),
                                                         fixture::plistString("Taxes\n0"),
                                                         fixture::plistInteger(3)}),
                                    PlistFormat::Binary));
    auto untagged = dir.file("untagged");

    struct Case {
        fs::path file;
        std::set<std::string> names;
    } cases[] = {{kde, {"Red", "Blue"}}, {finder, {"Green"}}, {untagged, {}}};
    for (const auto &c : cases) {
        auto view = fileSystem().finderAttributes(pathAt(c.file));
        ASSERT_TRUE(view) << c.file;
        // Collected into a set because the order of the tags is not what this test is about.
        std::set<std::string> names;
        for (const FinderTag &tag : view->tags()) {
            names.insert(tag.name);
            EXPECT_TRUE(tag.color) << tag.name << " keeps its label colour";
        }
        EXPECT_EQ(names, c.names) << c.file;
    }
}

TEST_F(AttributeViews, HiddenByDotNameOrByTheParentsList) {
    dir.file(".dotted");
    dir.file("listed");
    dir.file("listedPrefix");
    dir.file("carriage");
    dir.file("shown");
    // Lines end at LF alone, so the third one names a file whose name ends in a carriage return,
    // and the file carriage stays visible. A name has to match its whole line, so listedPrefix is
    // not hidden by listed. Duplicates do no harm, and the last line needs no LF.
    dir.file(".hidden", "other\nlisted\ncarriage\r\nlisted\nlisted");

    struct Case {
        const char *name;
        bool hidden;
    } cases[] = {{".dotted", true},   {"listed", true}, {"listedPrefix", false},
                 {"carriage", false}, {"shown", false}, {".hidden", true}};
    for (const auto &c : cases) {
        auto view = fileSystem().basicAttributes(pathAt(dir / c.name));
        ASSERT_TRUE(view) << c.name;
        EXPECT_EQ(view->isInvisible(), c.hidden) << c.name;
    }
}

TEST_F(AttributeViews, PackagesAreFoldersWithABundleExtension) {
    // The extension is compared without regard to case, so Kit.Framework counts. The folder .app
    // is a dot-name without an extension, and File.app is no folder; both are therefore not
    // packages.
    struct Case {
        const char *name;
        bool folder;
        bool package;
    } cases[] = {{"Tool.app", true, true},
                 {"Kit.Framework", true, true},
                 {"notes.txt", true, false},
                 {".app", true, false},
                 {"File.app", false, false}};
    for (const auto &c : cases) {
        auto item = c.folder ? dir.folder(c.name) : dir.file(c.name);
        auto view = fileSystem().finderAttributes(pathAt(item));
        ASSERT_TRUE(view) << c.name;
        EXPECT_EQ(view->isPackage(), c.package) << c.name;
    }
}

TEST_F(AttributeViews, AwkwardNamesStillGiveViews) {
    // One name has a line feed, one has bytes that never occur in UTF-8, and one has a percent
    // sequence that would turn into a space if the path were decoded as a URL.
    const std::string names[] = {"line\nbreak", std::string("bad\xff\xfe utf8"), "sp ace%20"};
    const auto plainKind = fileSystem().allAttributes(pathAt(dir.file("plain", "12345")))->kind();
    // Without this check two absent kinds would compare equal below and prove nothing.
    ASSERT_TRUE(plainKind);
    for (const auto &name : names) {
        auto file = dir.file(name, "12345");
        const Path path = pathAt(file);
        // The path must keep the name byte for byte, or the view would be asked about a different
        // file.
        ASSERT_EQ(path.fsPath(), file.string());
        auto view = fileSystem().allAttributes(path);
        ASSERT_TRUE(view) << name;
        EXPECT_EQ(view->dataSize().actual, 5) << name;
        // Typed by contents and name alone, as the same bytes under a plain name.
        EXPECT_EQ(view->kind(), plainKind) << name;
        EXPECT_FALSE(view->icon().isNull()) << name;
    }
}

TEST_F(AttributeViews, FullViewAnswersWhatEachOfTheThreeViewsAnswers) {
    SKIP_WITHOUT_USER_XATTRS(dir.path());
    auto file = dir.file("tagged.txt", "text");
    setAttribute(file, "xdg.tags", "Red,Blue");
    const Path path = pathAt(file);
    // The four views are taken one after another from a file that nobody changes in between, so a
    // difference must come from the views themselves.
    auto full = fileSystem().allAttributes(path);
    auto posix = fileSystem().posixAttributes(path);
    auto finder = fileSystem().finderAttributes(path);
    auto basic = fileSystem().basicAttributes(path);
    ASSERT_TRUE(full && posix && finder && basic);

    // This process made the file, so its owner is the effective user. The test needs an account
    // entry for that user to know the expected name.
    const struct passwd *owner = ::getpwuid(::geteuid());
    ASSERT_NE(owner, nullptr);
    EXPECT_EQ(full->owner(), owner->pw_name);
    EXPECT_EQ(full->owner(), posix->owner());
    EXPECT_EQ(full->group(), posix->group());
    EXPECT_FALSE(full->group().empty());
    EXPECT_EQ(full->tags(), finder->tags());
    // The count shows that the equality above did not merely compare two empty sets.
    EXPECT_EQ(full->tags().size(), 2u);
    EXPECT_EQ(full->kind(), finder->kind());
    EXPECT_EQ(full->lastModifiedDate(), basic->lastModifiedDate());
    EXPECT_EQ(full->totalSize(), basic->totalSize());
}

TEST_F(AttributeViews, SnapshotOutlivesTheFile) {
    SKIP_WITHOUT_USER_XATTRS(dir.path());
    auto file = dir.file("doomed", "four");
    setAttribute(file, FinderCommentPropertyName,
                 fixture::serialize(fixture::plistString("bye"), PlistFormat::Binary));
    auto view = fileSystem().allAttributes(pathAt(file));
    ASSERT_TRUE(view);
    // The comment has to be there before the file goes, or its absence afterwards would mean
    // nothing.
    ASSERT_EQ(view->comments(), "bye");
    fs::remove(file);
    // Size and kind come from the snapshot and survive the removal. The comment and the attribute
    // query go to the disk each time and now find nothing, so code that holds a view must expect
    // these to vanish.
    EXPECT_EQ(view->dataSize().actual, 4);
    EXPECT_TRUE(view->isRegularFile());
    EXPECT_EQ(view->comments(), std::nullopt);
    EXPECT_FALSE(view->hasExtendedAttribute(FinderCommentPropertyName));
}

TEST_F(AttributeViews, ExtendedAttributesAreReadAnew) {
    SKIP_WITHOUT_USER_XATTRS(dir.path());
    auto file = dir.file("attributed");
    // This one view serves the whole test and is older than each value written below.
    auto view = fileSystem().finderAttributes(pathAt(file));
    ASSERT_TRUE(view);
    EXPECT_FALSE(view->hasExtendedAttribute("org.example.note"));
    setAttribute(file, "org.example.note", "");
    EXPECT_TRUE(view->hasExtendedAttribute("org.example.note"));
    // An attribute of zero length is present with an empty value, which is not the same as an
    // absent one.
    EXPECT_EQ(view->extendedAttribute("org.example.note"), QByteArray());
    setAttribute(file, "org.example.note", "v2");
    EXPECT_EQ(view->extendedAttribute("org.example.note"), QByteArray("v2"));
}

TEST_F(AttributeViews, LockedIsTheImmutableFlag) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "setting the immutable flag needs root";
    auto file = dir.file("frozen");
    // The descriptor stays open across the check, because the old flags are written back through
    // it.
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(descriptor, 0);
    int flags = 0;
    if (::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) != 0) {
        ::close(descriptor);
        GTEST_SKIP() << "no inode flags on this file system";
    }
    // The flag is added to those already set, so writing back the old value later restores them
    // all. While it is set, even root cannot delete the file.
    const int frozen = flags | FS_IMMUTABLE_FL;
    ASSERT_EQ(::ioctl(descriptor, FS_IOC_SETFLAGS, &frozen), 0);
    // isLocked is asked only after the thaw, so it has to answer from the snapshot taken here.
    auto view = fileSystem().finderAttributes(pathAt(file));
    // Thawed before asserting, so the folder can always be removed.
    ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags);
    ::close(descriptor);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->isLocked());
    EXPECT_FALSE(fileSystem().finderAttributes(pathAt(dir.file("thawed")))->isLocked());
}
