#pragma once

// The basic view that the default file system makes from one resource-value snapshot.

#include "platform/fs/resource_values.h"
#include "utilities/attribute_views.h"
#include "utilities/path.h"

class DefaultBasicAttributes final : public BasicAttributeView {
public:
    DefaultBasicAttributes(Path file, platform::ResourceValues resourceValues);

    /// The epoch where the file system keeps no birth time: a stand-in that stays the same
    /// while other dates change, so an unedited creation date always reads back unchanged.
    Date creationDate() const override;
    /// The epoch when unknown.
    Date lastModifiedDate() const override;
    /// The epoch when unknown.
    Date lastAccessedDate() const override;
    bool isDirectory() const override;
    bool isSymbolicLink() const override;
    bool isRegularFile() const override;
    bool isOther() const override;
    bool isInvisible() const override;
    /// A folder's or package's total walks its whole tree on every call; the allocated
    /// field then carries the logical sum.
    FileSize totalSize(std::stop_token stop = {}) const override;
    FileSize dataSize() const override;
    std::optional<FileSize> resourceSize() const override;

private:
    bool isPackage() const;

    Path m_file;
    platform::ResourceValues m_resourceValues;
};
