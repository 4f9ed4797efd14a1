#pragma once

// A path cut into the folder that holds its item and the item's name, as raw bytes.

#include <string>

namespace platform {

struct PathParts {
    std::string folder;
    std::string name;
};

/// Trailing separators are ignored; a bare name lies in ".", and the root is "/" with
/// an empty name.
PathParts splitPath(std::string path);

} // namespace platform
