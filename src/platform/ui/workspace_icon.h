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

struct ItemKind;

/// The icon of an item of `kind` (a folder itself, not a link to one, when `isFolder`),
/// for a caller that found the kind already.
Image iconForKind(const ItemKind &kind, bool isFolder);

} // namespace platform
