#include "utilities/default_file_system.h"

#include "platform/fs/file_attributes.h"
#include "platform/fs/resource_values.h"
#include "utilities/all_attributes_view.h"
#include "utilities/default_apple_attributes.h"
#include "utilities/default_basic_attributes.h"
#include "utilities/default_posix_attributes.h"

std::shared_ptr<const BasicAttributeView>
DefaultFileSystem::basicAttributes(const Path &path) const {
    if (!exists(path))
        return nullptr;
    auto values = platform::resourceValues(path.fsPath());
    if (!values)
        return nullptr;
    return std::make_shared<DefaultBasicAttributes>(path, std::move(*values));
}

namespace {

// The two reads behind a POSIX, Apple or full view. Each resource-value snapshot costs a
// status call, the folder's hidden list, the tag and Finder attributes and a type sniff.
struct Snapshot {
    platform::FileAttributes attrs;
    platform::ResourceValues values;
};

std::optional<Snapshot> snapshotOf(const Path &path) {
    const std::string fsPath = path.fsPath();
    auto attrs = platform::attributesOfItem(fsPath);
    if (!attrs)
        return std::nullopt;
    auto values = platform::resourceValues(fsPath);
    if (!values)
        return std::nullopt;
    return Snapshot{std::move(*attrs), std::move(*values)};
}

} // namespace

std::shared_ptr<const PosixFileAttributeView>
DefaultFileSystem::posixAttributes(const Path &path) const {
    auto snapshot = snapshotOf(path);
    if (!snapshot)
        return nullptr;
    return std::make_shared<DefaultPosixAttributes>(path, std::move(snapshot->attrs));
}

std::shared_ptr<const AppleAttributeView>
DefaultFileSystem::finderAttributes(const Path &path) const {
    auto snapshot = snapshotOf(path);
    if (!snapshot)
        return nullptr;
    return std::make_shared<DefaultAppleAttributes>(path, std::move(snapshot->attrs),
                                                    std::move(snapshot->values));
}

// One snapshot serves the three views, so the item is not read three times over for one
// answer.
std::shared_ptr<const FullAttributeView> DefaultFileSystem::allAttributes(const Path &path) const {
    const FileSystem &fileSystem =
        path.fileSystem ? *path.fileSystem : static_cast<const FileSystem &>(*this);
    if (!fileSystem.exists(path))
        return nullptr;
    auto snapshot = snapshotOf(path);
    if (!snapshot)
        return nullptr;
    // Made one after the other: the Finder view takes the snapshot over, and arguments of
    // one call are evaluated in no fixed order.
    auto basic = std::make_shared<DefaultBasicAttributes>(path, snapshot->values);
    auto posix = std::make_shared<DefaultPosixAttributes>(path, snapshot->attrs);
    auto apple = std::make_shared<DefaultAppleAttributes>(path, std::move(snapshot->attrs),
                                                          std::move(snapshot->values));
    return std::make_shared<AllAttributesView>(std::move(basic), std::move(posix),
                                               std::move(apple));
}
