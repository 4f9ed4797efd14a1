/*
 * Builds rows from real files in temporary folders and compares them with what the disk holds. A
 * row reads its path when it is constructed, makes a child when that child is asked for, and a
 * data source turns its fields into one value per column. Several tests change the folder after
 * the row is built, so the order of their steps is the point: the row must keep the entries it
 * first counted. Near the end come the data source's hand-over of new rows, which takes two calls,
 * and the batch builder, whose rows are compared with rows built alone.
 */
#include "list_window/path_list_item.h"

#include "list_window/list_window_data_source.h"
#include "platform/fs/file_manager.h"
#include "support/file_times.h"
#include "support/log_capture.h"
#include "support/path_at.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"
#include "utilities/date_extensions.h"
#include "utilities/file_system.h"

#include <QDateTime>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <regex>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using platform::log::Severity;

namespace {

// The entries of `folder` as the rows list them.
std::vector<std::string> listing(const fs::path &folder) {
    return platform::file_manager::contentsOfDirectory(folder.string());
}

// Walks the row by its own childCount instead of the folder's present state, so the tests that
// change the folder see what the row remembers. The row is not const because child() may build the
// child it returns.
std::vector<std::string> childNames(PathListItem &row) {
    std::vector<std::string> names;
    for (int index = 0; index < row.childCount; ++index)
        names.push_back(row.child(index).name());
    return names;
}

// What a data source answers for `row`, which it need not hold for that.
QVariant cell(PathListItem &row, const char *column) {
    ListWindowDataSource2 dataSource;
    return dataSource.objectValue(QString::fromLatin1(column), &row);
}

} // namespace

TEST(PathListItem, FileRowIsItsSizeWithoutChildren) {
    TempDir dir;
    PathListItem row(pathAt(dir.file("notes.txt", "twelve bytes")));

    EXPECT_FALSE(row.isExpandable);
    EXPECT_EQ(row.childCount, 0);
    EXPECT_EQ(row.name(), "notes.txt");
    // The content "twelve bytes" has 6 + 1 + 5 = 12 characters, so the size can be read off the
    // line that writes it.
    EXPECT_EQ(row.byteCount, 12);
    const QVariant size = cell(row, "size");
    // The type is checked apart from the value, because toLongLong() would also turn the text "12"
    // into 12.
    EXPECT_EQ(size.typeId(), QMetaType::LongLong);
    EXPECT_EQ(size.toLongLong(), 12);
}

TEST(PathListItem, FolderRowCountsEveryEntryAndListsThemInTheFolderOrder) {
    TempDir dir;
    dir.file("folder/plain");
    dir.file("folder/.hidden");
    dir.folder("folder/sub");
    dir.folder("folder/.hidden-sub");
    PathListItem row(pathAt(dir / "folder"));

    EXPECT_TRUE(row.isExpandable);
    // A folder has no size at all, which is kept apart from the -1 of a path that could not be
    // read.
    EXPECT_EQ(row.byteCount, std::nullopt);
    EXPECT_EQ(cell(row, "size"), QVariant(QString::fromUtf8("\xe2\x80\x94")));
    // Two files and two folders; the names that start with a dot count as well.
    EXPECT_EQ(row.childCount, 4);
    EXPECT_EQ(childNames(row), listing(dir / "folder"));
}

TEST(PathListItem, ChildIsBuiltOnceAndLoggedOnce) {
    TempDir dir;
    const fs::path child = dir.file("folder/only");
    PathListItem row(pathAt(dir / "folder"));
    ASSERT_EQ(row.childCount, 1);

    // Capturing starts after the parent row is built, so the log holds only what the two calls of
    // child() write.
    LogCapture log;
    PathListItem &first = row.child(0);
    PathListItem &second = row.child(0);

    // Comparing addresses proves that the second call returns the stored child; a rebuilt one with
    // equal fields would fail here.
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(first.source(), pathAt(child));
    const auto debug = log.texts(Severity::Debug);
    ASSERT_EQ(debug.size(), 1u);
    const std::string prefix =
        "Converting path to list item completed. path=[" + child.string() + "] time=[";
    // This has to stop the test on failure: substr() below throws when the message is shorter than
    // the prefix.
    ASSERT_TRUE(debug.front().starts_with(prefix)) << debug.front();
    // The time may come in scientific notation, such as 1.2e-05, hence the sign and the "e" among
    // the allowed characters.
    EXPECT_TRUE(
        std::regex_match(debug.front().substr(prefix.size()), std::regex("[-+.e0-9]+ms\\]")))
        << debug.front();
}

// As root the listing is tried as a stranger; a folder without rights shuts out its owner.
TEST(PathListItem, EmptyOrUnreadableFolderIsExpandableWithoutChildren) {
    const struct {
        const char *label;
        bool holdsAnEntry;
        fs::perms mode;
    } cases[] = {
        {"empty", false, fs::perms::all},
        {"unreadable", true, fs::perms::none},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        const fs::path folder = dir.folder("folder");
        if (c.holdsAnEntry)
            dir.file("folder/entry");
        // The temporary folder itself is opened to everyone, so that an unprivileged process can
        // still reach the folder under test and only that folder's own mode decides the outcome.
        fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read |
                                        fs::perms::group_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
        // Set last, because an owner without write permission could no longer put the entry into
        // the folder.
        fs::permissions(folder, c.mode);

        // The checks inside report the first failure as a number, which the message below spells
        // out, instead of using test macros.
        const int result = runUnprivileged([&] {
            LogCapture log;
            PathListItem row(pathAt(folder));
            if (!row.isExpandable)
                return 1;
            if (row.childCount != 0)
                return 2;
            return log.entries().empty() ? 0 : 3;
        });
        EXPECT_EQ(result, 0) << "1: not expandable, 2: children, 3: logged, -1: child failed";
    }
}

TEST(PathListItem, TheRootFolderIsNamedBySlashAndAFolderByItsName) {
    TempDir dir;
    EXPECT_EQ(PathListItem(makePath("/")).name(), "/");
    // For std::filesystem the file name of "folder/" is empty, so a name taken straight from a
    // path with a trailing slash would be blank.
    EXPECT_EQ(PathListItem(makePath(dir.folder("folder").string() + "/")).name(), "folder");
}

TEST(PathListItem, MissingPathStillGivesARow) {
    TempDir dir;
    PathListItem row(pathAt(dir / "missing"));

    EXPECT_EQ(row.name(), "missing");
    EXPECT_EQ(row.creationDate, std::nullopt);
    EXPECT_EQ(row.lastModifiedDate, std::nullopt);
    // The row tells three cases apart: a real size for a file, no value for a folder and -1 when
    // there is nothing to measure.
    EXPECT_EQ(row.byteCount, -1);
    EXPECT_FALSE(row.isExpandable);
    EXPECT_EQ(row.childCount, 0);
}

TEST(PathListItem, EntriesAddedAfterTheRowWasBuiltDoNotShiftItsChildren) {
    TempDir dir;
    for (const char *name : {"b", "d", "f"})
        dir.file(std::string("folder/") + name);
    // Taken before the new files appear, so it holds the three names in the order the row met
    // them.
    const std::vector<std::string> counted = listing(dir / "folder");
    PathListItem row(pathAt(dir / "folder"));
    // The new names sort before, between and after b, d and f. If the row listed the folder again,
    // its children would change.
    for (const char *name : {"a", "c", "e", "g"})
        dir.file(std::string("folder/") + name);

    EXPECT_EQ(row.childCount, 3);
    EXPECT_EQ(childNames(row), counted);
}

TEST(PathListItem, EntryRemovedAfterTheRowWasBuiltGivesAnEmptyChild) {
    TempDir dir;
    dir.file("folder/kept");
    // The folder is given a file, so it would have a child of its own if the row had read it
    // before the removal.
    dir.file("folder/gone/inside");
    const std::vector<std::string> counted = listing(dir / "folder");
    PathListItem row(pathAt(dir / "folder"));
    fs::remove_all(dir / "folder/gone");

    EXPECT_EQ(childNames(row), counted);
    // The order of a folder's entries is not fixed, so the index of "gone" is looked up instead of
    // written down.
    const auto gone = std::find(counted.begin(), counted.end(), "gone");
    ASSERT_NE(gone, counted.end());
    PathListItem &child = row.child(static_cast<int>(gone - counted.begin()));
    EXPECT_FALSE(child.isExpandable);
    EXPECT_EQ(child.childCount, 0);
}

TEST(PathListItem, FullPathIsTheVolumeNameFollowedByTheParentFolder) {
    TempDir dir;
    const fs::path cases[] = {dir.file("top-file"), dir.file("a/b/deep-file"),
                              dir.folder("a/folder")};
    for (const fs::path &location : cases) {
        SCOPED_TRACE(location);
        const Path path = pathAt(location);
        const std::string volume = FileSystems::defaultFileSystem()->volumeName(path).value_or("");
        // The location is always the parent, for folders too: ".../a/folder" gives ".../a". The
        // volume name is put in front with no separator, and is empty when there is none.
        EXPECT_EQ(PathListItem(path).fullPath, volume + location.parent_path().string());
    }
}

TEST(PathListItem, ColumnsAnswerTheirIdentifiersOnly) {
    TempDir dir;
    const fs::path file = dir.file("file.txt", "abc");
    const platform::Date modified = platform::dateFromSeconds(1'500'000'000, 250'000'000);
    setFileTimes(file, modified, modified);
    PathListItem row(pathAt(file));

    EXPECT_EQ(cell(row, "icon").typeId(), QMetaType::QIcon);
    EXPECT_EQ(cell(row, "name"), QVariant(QStringLiteral("file.txt")));
    // Written as the details and the info window write dates.
    EXPECT_EQ(cell(row, "modified_timestamp"),
              QVariant(QString::fromStdString(dates::string(modified))));
    EXPECT_EQ(cell(row, "created_timestamp").typeId(), QMetaType::QString);
    EXPECT_EQ(cell(row, "size"), QVariant(qlonglong(3)));
    EXPECT_EQ(cell(row, "item_location"), QVariant(QString::fromStdString(row.fullPath)));

    // Near misses in case and spacing, an empty name and an unknown one: identifiers must match
    // exactly, and anything else gives an invalid value.
    for (const char *other : {"Name", "SIZE", "", "kind", "name "}) {
        SCOPED_TRACE(other);
        EXPECT_FALSE(cell(row, other).isValid());
    }
    // Only the folder is created. The file "c\nd.txt" does not exist, which is enough here since a
    // missing path still has a name and a location.
    PathListItem twoLines(pathAt(dir.folder("a\nb").string() + "/c\nd.txt"));
    EXPECT_EQ(cell(twoLines, "name"), QVariant(QStringLiteral("c\u23CEd.txt")))
        << "a newline shows as its mark";
    EXPECT_TRUE(cell(twoLines, "item_location").toString().endsWith(QStringLiteral("a\u23CEb")));

    ListWindowDataSource2 dataSource;
    for (const char *column : {"icon", "name", "size", "item_location"}) {
        SCOPED_TRACE(column);
        EXPECT_FALSE(dataSource.objectValue(QString::fromLatin1(column), nullptr).isValid());
    }
}

// New rows take effect in two steps: setItems() stores them, and showLatestItems() makes them the
// ones that are counted and handed out. Until the second step a view keeps getting the old rows,
// so its count and its row pointers stay in agreement.
TEST(ListWindowDataSource, ServesTheRowsLastShownNotTheLatest) {
    TempDir dir;
    using Rows = std::vector<std::shared_ptr<PathListItem>>;
    auto row = [&](const char *name) {
        return std::make_shared<PathListItem>(pathAt(dir.file(name)));
    };
    const ListWindowDataSource2::Items first = std::make_shared<const Rows>(Rows{row("a")});
    const ListWindowDataSource2::Items second =
        std::make_shared<const Rows>(Rows{row("b"), row("c")});
    ListWindowDataSource2 dataSource;

    dataSource.setItems(first);
    EXPECT_EQ(dataSource.items(), first);
    // Nothing has been shown yet, so the count is 0 although items() already returns the new list.
    // A null parent asks for the top level.
    EXPECT_EQ(dataSource.numberOfChildren(nullptr), 0);

    dataSource.showLatestItems();
    dataSource.setItems(second);
    EXPECT_EQ(dataSource.items(), second);
    ASSERT_EQ(dataSource.numberOfChildren(nullptr), 1);
    EXPECT_EQ(dataSource.child(0, nullptr), first->front().get());

    dataSource.showLatestItems();
    ASSERT_EQ(dataSource.numberOfChildren(nullptr), 2);
    EXPECT_EQ(dataSource.child(1, nullptr), (*second)[1].get());
}

// A batch spreads over threads; its rows must come back in the order of the paths and
// show what a row built alone shows, links and missing items included.
TEST(PathListItem, BatchGivesTheRowsOfItsPathsInTheirOrder) {
    TempDir dir;
    dir.folder("folder");
    fs::create_symlink(dir.file("target.txt", "four"), dir / "link-to-file");
    fs::create_symlink(dir / "folder", dir / "link-to-folder");
    fs::create_symlink(dir / "nowhere", dir / "dangling");
    const std::vector<std::string> shapes = {"target.txt",     "folder",   "link-to-file",
                                             "link-to-folder", "dangling", "missing"};
    std::vector<Path> paths;
    for (int i = 0; i < 300; ++i) {
        const std::string name = "file-" + std::to_string(i) + ".txt";
        // File number i is i bytes long, so no two numbered files share a size and a row in the
        // wrong place shows up in byteCount.
        dir.file(name, std::string(static_cast<size_t>(i), 'x'));
        // Every seventh path is one of the shapes in turn: 0 is target.txt, 7 folder, 14
        // link-to-file, and so on to 35, missing; 42 starts over. The batch therefore also holds
        // the same path several times.
        paths.push_back(pathAt(dir / (i % 7 == 0 ? shapes[static_cast<size_t>(i / 7) % 6] : name)));
    }

    const auto rows = buildPathListItems(paths);

    ASSERT_EQ(rows.size(), paths.size());
    for (size_t at = 0; at < paths.size(); ++at) {
        const PathListItem alone(paths[at]);
        const PathListItem &row = *rows[at];
        EXPECT_EQ(row.source(), paths[at]);
        EXPECT_EQ(row.name(), alone.name()) << at;
        EXPECT_EQ(row.isExpandable, alone.isExpandable) << row.name();
        EXPECT_EQ(row.byteCount, alone.byteCount) << row.name();
        EXPECT_EQ(row.lastModifiedDate, alone.lastModifiedDate) << row.name();
        EXPECT_EQ(row.icon, alone.icon) << row.name();
        EXPECT_EQ(row.fullPath, alone.fullPath) << row.name();
    }
    // Returns the first row of that name and dereferences the result unchecked, so the name must
    // be in the batch. "file-1.txt" is, but "file-7.txt" is not, as a shape takes its place.
    const auto rowNamed = [&](const std::string &name) {
        return *std::find_if(rows.begin(), rows.end(),
                             [&](const auto &row) { return row->name() == name; });
    };
    EXPECT_TRUE(rowNamed("link-to-folder")->isExpandable);
    EXPECT_FALSE(rowNamed("link-to-file")->isExpandable);
    EXPECT_NE(rowNamed("link-to-file")->lastModifiedDate, std::nullopt);
    // A link whose target is missing is described like a missing path: no date and a size of -1.
    EXPECT_EQ(rowNamed("dangling")->lastModifiedDate, std::nullopt);
    EXPECT_EQ(rowNamed("dangling")->byteCount, -1);
    EXPECT_EQ(rowNamed("file-1.txt")->byteCount, 1);
}
