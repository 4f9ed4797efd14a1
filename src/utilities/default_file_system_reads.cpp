#include "utilities/default_file_system.h"

#include "platform/file_attributes.h"
#include "platform/resource_values.h"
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

std::shared_ptr<const PosixFileAttributeView>
DefaultFileSystem::posixAttributes(const Path &path) const {
    const std::string fsPath = path.fsPath();
    auto attrs = platform::attributesOfItem(fsPath);
    if (!attrs || !platform::resourceValues(fsPath))
        return nullptr;
    return std::make_shared<DefaultPosixAttributes>(path, std::move(*attrs));
}

std::shared_ptr<const AppleAttributeView>
DefaultFileSystem::finderAttributes(const Path &path) const {
    const std::string fsPath = path.fsPath();
    auto attrs = platform::attributesOfItem(fsPath);
    if (!attrs)
        return nullptr;
    auto values = platform::resourceValues(fsPath);
    if (!values)
        return nullptr;
    return std::make_shared<DefaultAppleAttributes>(path, std::move(*attrs), std::move(*values));
}

std::shared_ptr<const FullAttributeView> DefaultFileSystem::allAttributes(const Path &path) const {
    const FileSystem &fileSystem =
        path.fileSystem ? *path.fileSystem : static_cast<const FileSystem &>(*this);
    if (!fileSystem.exists(path))
        return nullptr;
    auto basic = basicAttributes(path);
    auto posix = posixAttributes(path);
    auto finder = finderAttributes(path);
    if (!basic || !posix || !finder)
        return nullptr;
    return std::make_shared<AllAttributesView>(std::move(basic), std::move(posix),
                                               std::move(finder));
}
