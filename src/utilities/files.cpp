#include "utilities/files.h"

#include "platform/fs/folder_count.h"
#include "utilities/default_file_system.h"
#include "utilities/file_system.h"

#include <set>
#include <utility>

namespace {

const FileSystem &fileSystemOf(const Path &path) {
    return path.fileSystem ? *path.fileSystem : *FileSystems::defaultFileSystem();
}

// The walk keeps its own stack of folders still to list, so a deep tree cannot exhaust
// the call stack, and it remembers each folder it has entered by the device and inode
// of the folder a path resolves to. A link back to an enclosing folder (a volume's link
// to the root, say) then counts as one folder and is not entered again, so the count
// ends; a folder the file system cannot identify is entered, and its listing decides.
std::optional<Files::ContentCount> countThroughFileSystem(const Path &path, bool recursing,
                                                          const std::stop_token &stop) {
    std::set<platform::ItemIdentity> entered;
    auto firstEntry = [&entered](const Path &folder) {
        const auto identity = platform::identityOf(folder.fsPath());
        return !identity || entered.insert(*identity).second;
    };

    Files::ContentCount count;
    std::vector<Path> pending{path};
    firstEntry(path);
    while (!pending.empty()) {
        if (stop.stop_requested())
            return std::nullopt;
        Path folder = std::move(pending.back());
        pending.pop_back();
        const FileSystem &owner = fileSystemOf(folder);
        // A folder that cannot be listed, or has vanished, counts as empty.
        std::vector<Path> children = owner.contentsOf(folder).value_or(std::vector<Path>{});
        for (Path &child : children) {
            if (!owner.isDirectory(child)) {
                ++count.files;
            } else if (recursing) {
                ++count.folders;
                if (firstEntry(child))
                    pending.push_back(std::move(child));
            }
        }
    }
    return count;
}

} // namespace

std::optional<std::vector<Path>> Files::contentsOf(const Path &directory) {
    const FileSystem &fileSystem = fileSystemOf(directory);
    if (!fileSystem.isDirectory(directory))
        return std::nullopt;
    return fileSystem.contentsOf(directory);
}

std::optional<std::string> Files::kind(const Path &of) {
    auto view = fileSystemOf(of).finderAttributes(of);
    if (!view)
        return std::nullopt;
    return view->kind();
}

FileSize Files::size(const Path &of, std::stop_token stop) {
    auto view = fileSystemOf(of).basicAttributes(of);
    if (!view)
        return FileSize::undetermined();
    return view->totalSize(std::move(stop));
}

std::optional<Files::Dates> Files::dates(const Path &of) {
    auto view = fileSystemOf(of).basicAttributes(of);
    if (!view)
        return std::nullopt;
    return Dates{view->creationDate(), view->lastModifiedDate(), view->lastAccessedDate()};
}

std::optional<Files::ContentCount> Files::countContents(const Path &path, bool recursing,
                                                        std::stop_token stop) {
    const FileSystem &fileSystem = fileSystemOf(path);
    if (!fileSystem.exists(path) || !fileSystem.isDirectory(path))
        return std::nullopt;
    // The disk's own walk gives the same count from the listing's entry types, without a
    // folder test for each item; everything below a local path is on the local disk.
    if (dynamic_cast<const DefaultFileSystem *>(&fileSystem)) {
        platform::FolderCount count = platform::countFolderContents(path.fsPath(), recursing, stop);
        if (stop.stop_requested())
            return std::nullopt;
        return ContentCount{count.files, count.folders};
    }
    return countThroughFileSystem(path, recursing, stop);
}
