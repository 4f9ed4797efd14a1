/*
 * Chooses a file's icon by its kind and keeps the resulting images in a process-wide cache. The
 * path is examined with lstat, so a link is judged as itself and not by its target.
 */
#include "platform/ui/workspace_icon.h"

#include "platform/fs/mime_type.h"

#include <sys/stat.h>

#include <map>
#include <mutex>
#include <shared_mutex>
#include <utility>

namespace platform {

Image iconForFile(const std::string &path) {
    struct stat status {};
    // An embedded NUL would cut c_str() short and examine a different path.
    if (path.find('\0') != std::string::npos || ::lstat(path.c_str(), &status) != 0)
        return Image({}, {}, Image::Fallback::File);
    return iconForKind(kindOfItem(path, status.st_mode), S_ISDIR(status.st_mode));
}

Image iconForKind(const ItemKind &kind, bool isFolder) {
    // Kinds live for the process, so one image per kind serves every item of it.
    static std::shared_mutex mutex;
    static std::map<std::pair<const ItemKind *, bool>, Image> images;
    // The kind's address is the key, so equal kinds at different addresses have separate entries.
    const std::pair key{&kind, isFolder};
    {
        std::shared_lock lock(mutex);
        if (const auto found = images.find(key); found != images.end())
            return found->second;
    }
    Image image(kind.iconName, kind.genericIconName,
                isFolder ? Image::Fallback::Folder : Image::Fallback::File);
    std::unique_lock lock(mutex);
    // Another thread may have added the key between the two locks; try_emplace then keeps the
    // earlier image and returns it.
    return images.try_emplace(key, std::move(image)).first->second;
}

} // namespace platform
