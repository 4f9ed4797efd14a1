#pragma once

// The small values the info window's messages carry: enumerations, the button record and
// the error message variant. The integer raw values of FileFlag, TimestampType and
// FieldTag are the tags of controls in the interface file.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

enum class FileFlag {
    ExtensionHidden = 0,
    NameLocked = 1,
    Locked = 2,
    Invisible = 3,
    Stationary = 4
};

enum class TimestampType { Creation = 0, Modified = 1, Accessed = 2, LastBackup = 3 };

/// The flag with raw value `rawValue`, none outside 0 to 4.
std::optional<FileFlag> fileFlagFromRawValue(int rawValue);
/// The date kind with raw value `rawValue`, none outside 0 to 3.
std::optional<TimestampType> timestampTypeFromRawValue(int rawValue);

/// The case's name as written here ("LastBackup"), for log texts.
std::string_view caseName(TimestampType type);

enum class InfoWindowEditableField { FileName, Comments, CreatorCode, TypeCode };

/// The case's name as written here ("CreatorCode"), for log texts.
std::string_view caseName(InfoWindowEditableField field);

/// Which window button was clicked.
struct InfoWindowButtonType {
    struct ApplyChanges {
        bool all;
        friend bool operator==(const ApplyChanges &, const ApplyChanges &) = default;
    };
    struct RevertChanges {
        bool all;
        friend bool operator==(const RevertChanges &, const RevertChanges &) = default;
    };
    struct Close {
        friend bool operator==(const Close &, const Close &) = default;
    };

    std::variant<ApplyChanges, RevertChanges, Close> value;
};

/// What an error alert says.
struct ErrorMessage {
    struct CustomMessage {
        std::string text;
    };
    /// A copy or move that failed, with the error's description: empty when none came.
    struct CopyFailed {
        std::string reason;
    };
    struct MoveFailed {
        std::string reason;
    };

    std::variant<CustomMessage, CopyFailed, MoveFailed> value;
};

/// Tags of the extended attributes pane's text fields.
enum class FieldTag { Comment = 0, CreatorCode = 1, TypeCode = 2, FileName = 3 };
