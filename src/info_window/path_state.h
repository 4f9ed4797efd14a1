#pragma once

#include "info_window/editable_attributes.h"
#include "info_window/info_window_commands.h"
#include "info_window/pane_states.h"

#include <memory>
#include <optional>
#include <stop_token>
#include <variant>
#include <vector>

/// The info window's model of one file: every value its panes show, read once when the
/// state is built, with a tracker for each value the window can edit. Shared by the
/// window's successive states; only the trackers' current values change afterwards.
/// Built on any thread, edited on the main thread only.
class PathState final : public BasicInfoState,
                        public FileFlagsState,
                        public FileSizesState,
                        public FileTimestampsState,
                        public PermissionsState,
                        public ExtendedAttributeState {
public:
    /// Reads the file through its own file system. Null when its full attribute view
    /// cannot be had (the file is gone): no state exists without it. Null as well once
    /// `stop` is requested, which ends a folder's size walk early: the size read would be
    /// wrong, and whoever stopped it waits for no state.
    static std::shared_ptr<PathState> withPath(const Path &path, std::stop_token stop = {});

    /// One editable value's tracker, for code that picks the value at run time.
    using Tracker =
        std::variant<ChangeTracker<platform::Image> *, ChangeTracker<std::string> *,
                     ChangeTracker<std::unordered_set<FinderTag>> *, ChangeTracker<bool> *,
                     ChangeTracker<Date> *, ChangeTracker<FilePermissions> *>;
    Tracker tracker(EditableValue value);
    /// The tracker of `value`, whose type the caller knows.
    template <class T> ChangeTracker<T> &tracker(EditableValue value) {
        return *std::get<ChangeTracker<T> *>(tracker(value));
    }
    /// Whether the user edited `value`: its tracker differs from what was read.
    bool edited(EditableValue value) const;
    /// Some editable value was edited; the version is not one.
    bool changed() const;
    /// Package, alias, folder, link or regular file, the first that applies.
    FileType fileType() const override;
    /// The writes of the edited values as they are now, to run later on any thread
    /// (applyEdits); values not edited are left as the disk holds them then. The state
    /// notes the values taken, for keepEditsMadeAfterApply.
    ApplyChanges::ChangeSet generateChangeSet();
    /// Takes over the edits of `written` (the state this one replaces after its apply)
    /// that were made after its last change set was taken: the apply did not write them,
    /// so they stay edits here. A state never applied hands nothing over.
    void keepEditsMadeAfterApply(PathState &written);

    const ChangeTracker<platform::Image> &icon() const override { return m_icon; }
    const ChangeTracker<std::string> &name() const override { return m_name; }
    const std::string &kind() const override { return m_kind; }
    const ChangeTracker<std::unordered_set<FinderTag>> &tags() const override { return m_tags; }
    const Path &location() const override { return m_location; }

    const ChangeTracker<bool> &flag(FileFlag flag) const override;
    bool hasCustomIcon() const override { return false; }
    bool isAlias() const override { return m_isAlias; }
    bool isPackage() const override { return m_isPackage; }

    FileSize total() const override { return m_total; }
    std::optional<FileSize> data() const override { return m_data; }
    std::optional<FileSize> resource() const override { return m_resource; }

    const ChangeTracker<Date> &created() const override { return m_created; }
    const ChangeTracker<Date> &modified() const override { return m_modified; }
    const ChangeTracker<Date> &accessed() const override { return m_accessed; }
    const ChangeTracker<Date> &lastBackup() const override { return m_lastBackup; }

    const ChangeTracker<std::string> &owner() const override { return m_owner; }
    const ChangeTracker<std::string> &group() const override { return m_group; }
    const ChangeTracker<FilePermissions> &access() const override { return m_access; }

    const ChangeTracker<std::string> &creator() const override { return m_creator; }
    const ChangeTracker<std::string> &type() const override { return m_type; }
    const ChangeTracker<std::string> &finderComment() const override { return m_finderComment; }
    const ChangeTracker<std::string> &attachedComment() const override { return m_attachedComment; }
    const ChangeTracker<std::string> &version() const override { return m_version; }

    // The update function's access: it assigns the trackers' current values.
    ChangeTracker<platform::Image> &icon() { return m_icon; }
    ChangeTracker<std::string> &name() { return m_name; }
    ChangeTracker<std::unordered_set<FinderTag>> &tags() { return m_tags; }
    ChangeTracker<bool> &isExtensionHidden() { return m_isExtensionHidden; }
    ChangeTracker<bool> &isNameLocked() { return m_isNameLocked; }
    ChangeTracker<bool> &isFileLocked() { return m_isFileLocked; }
    ChangeTracker<bool> &isFileInvisible() { return m_isFileInvisible; }
    ChangeTracker<bool> &isStationary() { return m_isStationary; }
    ChangeTracker<Date> &created() { return m_created; }
    ChangeTracker<Date> &modified() { return m_modified; }
    ChangeTracker<Date> &accessed() { return m_accessed; }
    ChangeTracker<Date> &lastBackup() { return m_lastBackup; }
    ChangeTracker<std::string> &owner() { return m_owner; }
    ChangeTracker<std::string> &group() { return m_group; }
    ChangeTracker<FilePermissions> &access() { return m_access; }
    ChangeTracker<std::string> &creator() { return m_creator; }
    ChangeTracker<std::string> &type() { return m_type; }
    ChangeTracker<std::string> &finderComment() { return m_finderComment; }
    ChangeTracker<std::string> &attachedComment() { return m_attachedComment; }
    ChangeTracker<std::string> &version() { return m_version; }

private:
    PathState(const Path &path, std::shared_ptr<const FullAttributeView> attrs,
              std::optional<std::string> version, std::optional<std::string> attachedComment,
              const std::stop_token &stop);

    /// Every editable value's tracker value, in the table's order.
    using TrackerValue =
        std::variant<std::optional<platform::Image>, std::optional<std::string>,
                     std::optional<std::unordered_set<FinderTag>>, std::optional<bool>,
                     std::optional<Date>, std::optional<FilePermissions>>;
    std::vector<TrackerValue> currentValues();

    /// The values the last change set took; empty before the first.
    std::vector<TrackerValue> m_applied;
    /// Kept for fileType, which asks it again.
    std::shared_ptr<const FullAttributeView> m_attrs;
    ChangeTracker<platform::Image> m_icon;
    ChangeTracker<std::string> m_name;
    std::string m_kind;
    ChangeTracker<std::unordered_set<FinderTag>> m_tags;
    Path m_location;
    ChangeTracker<bool> m_isExtensionHidden;
    ChangeTracker<bool> m_isNameLocked;
    ChangeTracker<bool> m_isFileLocked;
    ChangeTracker<bool> m_isFileInvisible;
    ChangeTracker<bool> m_isStationary;
    bool m_isAlias;
    bool m_isPackage;
    FileSize m_total;
    std::optional<FileSize> m_data;
    std::optional<FileSize> m_resource;
    ChangeTracker<Date> m_created;
    ChangeTracker<Date> m_modified;
    ChangeTracker<Date> m_accessed;
    ChangeTracker<Date> m_lastBackup;
    ChangeTracker<std::string> m_owner;
    ChangeTracker<std::string> m_group;
    ChangeTracker<FilePermissions> m_access;
    ChangeTracker<std::string> m_creator;
    ChangeTracker<std::string> m_type;
    ChangeTracker<std::string> m_finderComment;
    ChangeTracker<std::string> m_attachedComment;
    ChangeTracker<std::string> m_version;
};
