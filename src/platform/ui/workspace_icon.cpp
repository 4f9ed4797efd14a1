#include "platform/ui/workspace_icon.h"

#include "platform/fs/mime_type.h"

#include <QFileIconProvider>

#include <sys/stat.h>

namespace platform {

Image iconForFile(const std::string &path) {
    struct stat status {};
    if (path.find('\0') != std::string::npos || ::lstat(path.c_str(), &status) != 0)
        return Image(QFileIconProvider().icon(QFileIconProvider::File));
    const QMimeType type = mimeTypeOfItem(path, status.st_mode);
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull())
        icon = QFileIconProvider().icon(S_ISDIR(status.st_mode) ? QFileIconProvider::Folder
                                                                : QFileIconProvider::File);
    return Image(std::move(icon));
}

} // namespace platform
