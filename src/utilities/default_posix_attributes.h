#pragma once

// The POSIX view that the default file system makes from one attribute dictionary.

#include "platform/fs/file_attributes.h"
#include "utilities/attribute_views.h"
#include "utilities/path.h"

class DefaultPosixAttributes final : public PosixFileAttributeView {
public:
    DefaultPosixAttributes(Path file, platform::FileAttributes attrs);

    /// The account name, or the numeric id as text when no account has it.
    std::string owner() const override;
    /// The group name, or the numeric id as text when no group has it.
    std::string group() const override;
    /// The mode's six read and write bits only.
    FilePermissions permissions() const override;

private:
    Path m_file;
    platform::FileAttributes m_attrs;
};
