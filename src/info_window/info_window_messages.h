#pragma once

// The messages the info window's panes, sheets and command runner send into its
// message loop, in the order the window's update tests them.

#include "app/app_messages.h"
#include "app/elm_architecture_runtime.h"
#include "info_window/info_window_types.h"
#include "models/file_permissions.h"
#include "utilities/attribute_views.h"
#include "utilities/path.h"

#include <optional>
#include <string>

/// Re-read every file's state.
struct ReloadStateMsg final : Msg {};

/// Replace a file, and its state, by the file at another path.
struct ReplaceItemMsg final : Msg {
    ReplaceItemMsg(Path originalPath, Path replacementPath)
        : original(std::move(originalPath)), replacement(std::move(replacementPath)) {}
    Path original;
    Path replacement;
};

struct ShowFinderInfoMsg final : Msg {};

struct OpenFileMsg final : Msg {
    explicit OpenFileMsg(bool useDefault) : useDefaultApp(useDefault) {}
    bool useDefaultApp;
};

struct RevealInFinderMsg final : Msg {};

/// Copy the current file; no destination asks for one.
struct CopyFileRequestMsg final : Msg {
    explicit CopyFileRequestMsg(std::optional<Path> target) : destination(std::move(target)) {}
    std::optional<Path> destination;
};

/// Move a file; no destination asks for one. The save panel's answer names the file it
/// was asked for, since the user may show another file while the panel is open; no
/// source means the current file.
struct MoveFileRequestMsg final : Msg {
    explicit MoveFileRequestMsg(std::optional<Path> target, std::optional<Path> moved = {})
        : destination(std::move(target)), source(std::move(moved)) {}
    std::optional<Path> destination;
    std::optional<Path> source;
};

/// `file` was written in place; re-read its state. It names the file, since the write
/// may end after the user chose another one.
struct FileUpdatedMsg final : Msg {
    explicit FileUpdatedMsg(Path written) : file(std::move(written)) {}
    Path file;
};

/// An edited text.
struct FieldUpdatedMsg final : Msg {
    FieldUpdatedMsg(InfoWindowEditableField editedField, std::string text, bool valid)
        : field(editedField), value(std::move(text)), updateIsValid(valid) {}
    InfoWindowEditableField field;
    std::string value;
    bool updateIsValid;
};

struct UpdateTimestampMsg final : Msg {
    UpdateTimestampMsg(TimestampType timestamp, FileAttributeView::Date date)
        : type(timestamp), value(date) {}
    TimestampType type;
    FileAttributeView::Date value;
};

struct OwnerUpdatedMsg final : Msg {
    explicit OwnerUpdatedMsg(std::string name) : owner(std::move(name)) {}
    std::string owner;
};

struct GroupUpdatedMsg final : Msg {
    explicit GroupUpdatedMsg(std::string name) : group(std::move(name)) {}
    std::string group;
};

struct PermissionsUpdatedMsg final : Msg {
    explicit PermissionsUpdatedMsg(FilePermissions rights) : permissions(rights) {}
    FilePermissions permissions;
};

struct RecycleCurrentItemMsg final : Msg {};

/// Drop a file from the window.
struct RemoveItemMsg final : Msg {
    explicit RemoveItemMsg(Path removed) : item(std::move(removed)) {}
    Path item;
};

struct ButtonClickedMsg final : Msg {
    explicit ButtonClickedMsg(InfoWindowButtonType button) : type(std::move(button)) {}
    InfoWindowButtonType type;
};

struct ToggleFileFlagMsg final : Msg {
    explicit ToggleFileFlagMsg(FileFlag toggled) : flag(toggled) {}
    FileFlag flag;
};

/// Show the attached comment (true) or the Finder comment (false).
struct ChangeCommentTypeMsg final : Msg {
    explicit ChangeCommentTypeMsg(bool showCustom) : custom(showCustom) {}
    bool custom;
};

/// Open the date picker for one date.
struct ExplicitTimestampUpdateMsg final : Msg {
    explicit ExplicitTimestampUpdateMsg(TimestampType timestamp) : type(timestamp) {}
    TimestampType type;
};

/// Open the date adjuster for one date.
struct AdjustTimestampMsg final : Msg {
    explicit AdjustTimestampMsg(TimestampType timestamp) : type(timestamp) {}
    TimestampType type;
};

/// Show another of the window's files.
struct FrontFileChangeMsg final : Msg {
    explicit FrontFileChangeMsg(Path shown) : file(std::move(shown)) {}
    Path file;
};

struct CommentViewToggledMsg final : Msg {
    explicit CommentViewToggledMsg(bool showCustom) : showCustomComment(showCustom) {}
    bool showCustomComment;
};
