/*
 * Cuts at the last separator once trailing ones are dropped: "/a/b//" gives "/a" and "b".
 */
#include "platform/fs/path_parts.h"

namespace platform {

PathParts splitPath(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

} // namespace platform
