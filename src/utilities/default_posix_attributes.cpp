/*
 * Answers from attributes captured at construction, so later changes on disk do not show.
 */
#include "utilities/default_posix_attributes.h"

DefaultPosixAttributes::DefaultPosixAttributes(Path file, platform::FileAttributes attrs)
    : m_file(std::move(file)), m_attrs(std::move(attrs)) {}

std::string DefaultPosixAttributes::owner() const {
    return m_attrs.ownerAccountName;
}

std::string DefaultPosixAttributes::group() const {
    return m_attrs.groupOwnerAccountName;
}

FilePermissions DefaultPosixAttributes::permissions() const {
    // A mode of 0755 gives 0644, the execute bits being masked out.
    return FilePermissions(m_attrs.posixPermissions & FilePermissions::allBits);
}
