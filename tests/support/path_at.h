#pragma once

#include "utilities/file_system.h"

#include <filesystem>

/// The program's path for `location` on the local disk.
inline Path pathAt(const std::filesystem::path &location) {
    return makePath(location.string());
}
