/*
 * Names a file's icon from its MIME type, with a plain file or folder image to fall back on.
 */
#include "platform/ui/workspace_icon.h"

#include "platform/fs/mime_type.h"

#include <sys/stat.h>

namespace platform {

Image iconForFile(const std::string &path) {
    struct stat status {};
    // An embedded null would cut the path short and examine another file. lstat looks at a link
    // itself, not at its target.
    if (path.find('\0') != std::string::npos || ::lstat(path.c_str(), &status) != 0)
        return Image({}, {}, Image::Fallback::File);
    const QMimeType type = mimeTypeOfItem(path, status.st_mode);
    return Image(type.iconName().toStdString(), type.genericIconName().toStdString(),
                 S_ISDIR(status.st_mode) ? Image::Fallback::Folder : Image::Fallback::File);
}

} // namespace platform
