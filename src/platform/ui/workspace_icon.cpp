#include "platform/ui/workspace_icon.h"

#include "platform/fs/mime_type.h"

#include <sys/stat.h>

namespace platform {

Image iconForFile(const std::string &path) {
    struct stat status {};
    if (path.find('\0') != std::string::npos || ::lstat(path.c_str(), &status) != 0)
        return Image({}, {}, Image::Fallback::File);
    return iconForKind(kindOfItem(path, status.st_mode), S_ISDIR(status.st_mode));
}

Image iconForKind(const ItemKind &kind, bool isFolder) {
    return Image(kind.iconName, kind.genericIconName,
                 isFolder ? Image::Fallback::Folder : Image::Fallback::File);
}

} // namespace platform
