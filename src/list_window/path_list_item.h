#pragma once

// One row of a list window's outline: what it shows of a file or folder, read once
// when the row is built, and, for a folder, its child rows, built one by one as the
// outline first asks for each.

#include "platform/date.h"
#include "platform/ui/image.h"
#include "utilities/path.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

class PathListItem {
public:
    /// Reads the file system and may take a while; never fails: what cannot be read
    /// gets a neutral value. Any thread.
    explicit PathListItem(const Path &path);
    PathListItem(const PathListItem &) = delete;
    PathListItem &operator=(const PathListItem &) = delete;

    // In an order that leaves no gaps between the members: a list holds rows by the
    // hundred thousand.
    platform::Image icon;
    /// The volume's name followed directly by the parent folder's path.
    std::string fullPath;
    /// Absent when the dates cannot be read (the file has gone, say).
    std::optional<platform::Date> creationDate;
    std::optional<platform::Date> lastModifiedDate;
    /// Absent for a folder; -1 when the size cannot be determined.
    std::optional<int64_t> byteCount;
    /// A folder's entries, hidden ones included; 0 when it cannot be listed.
    int childCount = 0;
    bool isExpandable = false;

    /// The file's name, from its path: "/" for the root folder, which has none of its own.
    std::string name() const;
    /// The row's file, on the file system of the path it was built from. Made anew from
    /// the kept URL text on each call.
    Path source() const;
    /// The file's URL, fully encoded, as the row keeps it: the same text for the same URL.
    const std::string &encodedUrl() const { return m_encodedUrl; }

    /// The row of entry `index` (below `childCount`), built on first use. Main thread.
    PathListItem &child(int index);
    /// Whether the row of entry `index` is expandable, without building it: a folder of
    /// thousands of entries is asked this for each when it is expanded. Main thread.
    bool isChildExpandable(int index);

private:
    struct Entries {
        /// The entries that `childCount` counted: children come from this one listing,
        /// so an entry added or removed since cannot show twice or push another out.
        std::vector<std::string> names;
        std::vector<std::unique_ptr<PathListItem>> children;
        /// Per entry: -1 not asked yet, else whether it is a folder.
        std::vector<signed char> isFolder;
        /// The folder's path bytes with a final slash, once an entry has been asked about.
        std::string folderPrefix;
    };
    /// Only a folder's row has entries.
    std::unique_ptr<Entries> m_entries;
    std::shared_ptr<FileSystem> m_fileSystem;
    /// The text alone: a URL object holds its path as UTF-16 beside seven other parts,
    /// several times the text's own size.
    std::string m_encodedUrl;
};

/// Finds which of some paths a row was built from, with the paths' own equality, without
/// making a path of each row asked: a removal or a move asks it of every row of a list.
class RowSourceFinder {
public:
    explicit RowSourceFinder(const std::vector<Path> &paths);
    /// The path equal to the row's source, or null.
    const Path *find(const PathListItem &row) const;

private:
    // Equal URLs have equal paths, so only a row whose URL text holds one of these paths
    // is made into a path and compared.
    struct TextHash {
        using is_transparent = void;
        size_t operator()(std::string_view text) const {
            return std::hash<std::string_view>{}(text);
        }
    };
    std::unordered_multimap<std::string, Path, TextHash, std::equal_to<>> m_byUrlPath;
};

/// The time a row took to build, logged at debug severity.
std::unique_ptr<PathListItem> makeTimedPathListItem(const Path &path);

/// The rows of `paths`, in their order, built on the calling thread and the walk
/// helpers together. Any thread.
std::vector<std::shared_ptr<PathListItem>> buildPathListItems(const std::vector<Path> &paths);
