#pragma once

// Every value the info window can edit, listed once: the test of whether a file has
// edits, the alert's names for them and the write each belongs to all come from here.

#include "info_window/info_window_types.h"

#include <optional>
#include <span>
#include <string_view>

enum class EditableValue {
    Icon,
    Name,
    Tags,
    ExtensionHidden,
    NameLocked,
    Locked,
    Invisible,
    Stationary,
    Created,
    Modified,
    Accessed,
    LastBackup,
    Owner,
    Group,
    Access,
    Creator,
    Type,
    FinderComment,
    AttachedComment,
};

/// The write of an apply that stores a value; None for the edits no write stores.
enum class WriteStep { DatesAndHiddenFlag, AccessRights, FinderComment, Rename, None };

struct EditableAttribute {
    EditableValue value;
    /// As an alert names it, in a sentence: "the modification date".
    std::string_view text;
    WriteStep step;
    /// The flag check box, the date control or the text field that edits it, where one
    /// does. The comment field edits the attached comment while that one is shown.
    std::optional<FileFlag> flag;
    std::optional<TimestampType> date;
    std::optional<InfoWindowEditableField> field;
};

/// Every editable value, in the order alerts name them.
std::span<const EditableAttribute> editableAttributes();
const EditableAttribute &editableAttribute(EditableValue value);
EditableValue editableValue(FileFlag flag);
EditableValue editableValue(TimestampType type);
EditableValue editableValue(InfoWindowEditableField field);
