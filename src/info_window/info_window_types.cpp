/*
 * Turns raw integers into enumeration cases, and cases into fixed names for the log. The range is
 * tested before the cast, which alone would let through a number that has no case.
 */
#include "info_window/info_window_types.h"

std::optional<FileFlag> fileFlagFromRawValue(int rawValue) {
    // The last case sets the limit, so 4 passes and 5 gives none; a case added after Stationary
    // must move it.
    if (rawValue < 0 || rawValue > static_cast<int>(FileFlag::Stationary))
        return std::nullopt;
    return static_cast<FileFlag>(rawValue);
}

std::optional<TimestampType> timestampTypeFromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue > static_cast<int>(TimestampType::LastBackup))
        return std::nullopt;
    return static_cast<TimestampType>(rawValue);
}

std::string_view caseName(TimestampType type) {
    switch (type) {
    case TimestampType::Creation: return "Creation";
    case TimestampType::Modified: return "Modified";
    case TimestampType::Accessed: return "Accessed";
    case TimestampType::LastBackup: return "LastBackup";
    }
    // Reached only by a value outside the listed cases.
    return "unknown";
}

std::string_view caseName(InfoWindowEditableField field) {
    switch (field) {
    case InfoWindowEditableField::FileName: return "FileName";
    case InfoWindowEditableField::Comments: return "Comments";
    case InfoWindowEditableField::CreatorCode: return "CreatorCode";
    case InfoWindowEditableField::TypeCode: return "TypeCode";
    }
    return "unknown";
}
