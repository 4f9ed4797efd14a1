#include "info_window/info_window_types.h"

std::optional<FileFlag> fileFlagFromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue > static_cast<int>(FileFlag::Stationary))
        return std::nullopt;
    return static_cast<FileFlag>(rawValue);
}

std::optional<TimestampType> timestampTypeFromRawValue(int rawValue) {
    if (rawValue < 0 || rawValue > static_cast<int>(TimestampType::LastBackup))
        return std::nullopt;
    return static_cast<TimestampType>(rawValue);
}
