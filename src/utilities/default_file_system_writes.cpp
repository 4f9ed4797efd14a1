#include "utilities/default_file_system.h"

#include <cerrno>

// Attribute updates are not written yet.

void DefaultFileSystem::updateBasicAttributes(const Path &, const BasicAttributeView &) const {
    throw platform::Error::posix(ENOTSUP);
}

void DefaultFileSystem::updatePosixAttributes(const Path &, const PosixFileAttributeView &) const {
    throw platform::Error::posix(ENOTSUP);
}

void DefaultFileSystem::updateFinderAttributes(const Path &, const AppleAttributeView &) const {
    throw platform::Error::posix(ENOTSUP);
}
