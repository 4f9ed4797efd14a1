#pragma once

// The workspace's icon of a file: the icon theme's image for its type, else the
// generic icon of that type, else the widget style's file or folder icon.

#include "platform/ui/image.h"

#include <string>

namespace platform {

/// Always some image; an item that cannot be examined gets the generic file icon.
/// Thread-safe: it finds the file's kind and names its icon, which the image makes
/// only when a view on the main thread asks for it.
Image iconForFile(const std::string &path);

} // namespace platform
