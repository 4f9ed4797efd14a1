/*
 * Holds an owner, a group and permissions as plain values that are read through the view interface
 * and replaced one at a time. The setters keep no record of a change, so an edited object looks
 * the same as one built with those values.
 */
#pragma once

#include "utilities/attribute_views.h"

#include <utility>

/// Owner, group and access rights to hand to FileSystem::updatePosixAttributes, which
/// writes the access rights alone.
class MutablePosixFileAttributes final : public PosixFileAttributeView {
public:
    MutablePosixFileAttributes(std::string owner, std::string group, FilePermissions permissions)
        : m_owner(std::move(owner)), m_group(std::move(group)), m_permissions(permissions) {}

    std::string owner() const override { return m_owner; }
    std::string group() const override { return m_group; }
    FilePermissions permissions() const override { return m_permissions; }

    // Taken by value and moved in, so passing a temporary costs no copy of the text.
    void setOwner(std::string owner) { m_owner = std::move(owner); }
    void setGroup(std::string group) { m_group = std::move(group); }
    void setPermissions(FilePermissions permissions) { m_permissions = permissions; }

private:
    std::string m_owner;
    std::string m_group;
    FilePermissions m_permissions;
};
