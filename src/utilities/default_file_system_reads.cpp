#include "utilities/default_file_system.h"

// Attribute views are not read yet.

std::shared_ptr<const BasicAttributeView> DefaultFileSystem::basicAttributes(const Path &) const {
    return nullptr;
}

std::shared_ptr<const PosixFileAttributeView>
DefaultFileSystem::posixAttributes(const Path &) const {
    return nullptr;
}

std::shared_ptr<const AppleAttributeView> DefaultFileSystem::finderAttributes(const Path &) const {
    return nullptr;
}

std::shared_ptr<const FullAttributeView> DefaultFileSystem::allAttributes(const Path &) const {
    return nullptr;
}
