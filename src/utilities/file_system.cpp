#include "utilities/file_system.h"

#include "utilities/default_file_system.h"

const std::shared_ptr<FileSystem> &FileSystems::defaultFileSystem() {
    // A function-local static: made once, safely, on first use from any thread.
    static const std::shared_ptr<FileSystem> instance = std::make_shared<DefaultFileSystem>("/");
    return instance;
}

Path makePath(const std::string &fsPath) {
    return Path{FileSystems::defaultFileSystem(), Path::urlOf(fsPath)};
}
