#pragma once

// Short questions the list window and the folder-shortcut menu ask about a path, each
// put to the path's own file system. Nothing raises or logs; a path that does not exist
// or cannot be read gives nothing (or, for the size, the undetermined size). Stateless;
// callable from any thread.

#include "models/file_size.h"
#include "utilities/attribute_views.h"
#include "utilities/path.h"

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

class Files {
public:
    Files() = delete;

    struct Dates {
        FileAttributeView::Date creation;
        FileAttributeView::Date modification;
        FileAttributeView::Date access;
    };

    struct ContentCount {
        int64_t files = 0;
        int64_t folders = 0;

        friend bool operator==(const ContentCount &, const ContentCount &) = default;
    };

    /// The folder's direct children; nothing when the path is no folder.
    static std::optional<std::vector<Path>> contentsOf(const Path &directory);
    /// The kind of the path's Apple view.
    static std::optional<std::string> kind(const Path &of);
    /// The total size of the path's basic view; a folder's tree is walked, and ends
    /// early, undetermined, once `stop` is requested.
    static FileSize size(const Path &of, std::stop_token stop = {});
    /// Creation, modification and access dates of the path's basic view.
    static std::optional<Dates> dates(const Path &of);
    /// Files and folders below a folder, the folder itself not counted; nothing when the
    /// path is no folder. Not recursing, only the files directly inside are counted.
    /// Recursing, every folder and, once, everything in it: a link leading to a folder
    /// counts as a folder, and its contents are counted unless that folder was counted
    /// already, so a link back to an enclosing folder ends the descent there. Nothing,
    /// early, once `stop` is requested.
    static std::optional<ContentCount> countContents(const Path &path, bool recursing,
                                                     std::stop_token stop = {});
};
