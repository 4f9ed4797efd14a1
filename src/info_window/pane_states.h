#pragma once

// Read-only views of one file's state, one per info-window pane. PathState is their
// only implementation; a pane renders through its view and never edits it.

#include "info_window/info_window_types.h"
#include "models/file_permissions.h"
#include "models/file_size.h"
#include "models/file_type.h"
#include "models/finder_tag.h"
#include "platform/ui/image.h"
#include "utilities/attribute_views.h"
#include "utilities/change_tracker.h"
#include "utilities/path.h"

#include <optional>
#include <string>
#include <unordered_set>

/// Name, kind, icon, tags and the folder holding the file.
class BasicInfoState {
public:
    virtual ~BasicInfoState() = default;

    virtual const ChangeTracker<platform::Image> &icon() const = 0;
    virtual const ChangeTracker<std::string> &name() const = 0;
    virtual const std::string &kind() const = 0;
    virtual const ChangeTracker<std::unordered_set<FinderTag>> &tags() const = 0;
    virtual const Path &location() const = 0;
};

/// The editable Finder flags and the three read-only marks.
class FileFlagsState {
public:
    virtual ~FileFlagsState() = default;

    /// The tracker of one of the five editable flags.
    virtual const ChangeTracker<bool> &flag(FileFlag flag) const = 0;
    virtual bool hasCustomIcon() const = 0;
    virtual bool isAlias() const = 0;
    virtual bool isPackage() const = 0;
};

/// Total, data and resource sizes and the kind of item.
class FileSizesState {
public:
    virtual ~FileSizesState() = default;

    virtual FileSize total() const = 0;
    virtual std::optional<FileSize> data() const = 0;
    virtual std::optional<FileSize> resource() const = 0;
    virtual FileType fileType() const = 0;
};

/// The four dates; the last backup is empty when the file has none.
class FileTimestampsState {
public:
    using Date = FileAttributeView::Date;

    virtual ~FileTimestampsState() = default;

    virtual const ChangeTracker<Date> &created() const = 0;
    virtual const ChangeTracker<Date> &modified() const = 0;
    virtual const ChangeTracker<Date> &accessed() const = 0;
    virtual const ChangeTracker<Date> &lastBackup() const = 0;
};

/// Owner and group names and the six read and write bits.
class PermissionsState {
public:
    virtual ~PermissionsState() = default;

    virtual const ChangeTracker<std::string> &owner() const = 0;
    virtual const ChangeTracker<std::string> &group() const = 0;
    virtual const ChangeTracker<FilePermissions> &access() const = 0;
};

/// Codes, the two comments and the version; each empty when the file has none.
class ExtendedAttributeState {
public:
    virtual ~ExtendedAttributeState() = default;

    virtual const ChangeTracker<std::string> &creator() const = 0;
    virtual const ChangeTracker<std::string> &type() const = 0;
    virtual const ChangeTracker<std::string> &finderComment() const = 0;
    virtual const ChangeTracker<std::string> &attachedComment() const = 0;
    virtual const ChangeTracker<std::string> &version() const = 0;
};
