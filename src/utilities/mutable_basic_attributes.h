#pragma once

#include "utilities/attribute_views.h"

/// An editable copy of a basic view, handed to FileSystem::updateBasicAttributes. Setting
/// any of the four settable values marks it changed, even to the value it already holds;
/// nothing clears the mark again.
class MutableBasicAttributes final : public BasicAttributeView {
public:
    /// Copies the view's eleven values, unchanged.
    explicit MutableBasicAttributes(const BasicAttributeView &view);

    bool hasChanges() const { return m_hasChanges; }

    Date creationDate() const override { return m_creationDate; }
    Date lastModifiedDate() const override { return m_lastModifiedDate; }
    Date lastAccessedDate() const override { return m_lastAccessedDate; }
    bool isDirectory() const override { return m_isDirectory; }
    bool isSymbolicLink() const override { return m_isSymbolicLink; }
    bool isRegularFile() const override { return m_isRegularFile; }
    bool isOther() const override { return m_isOther; }
    bool isInvisible() const override { return m_isInvisible; }
    FileSize totalSize() const override { return m_totalSize; }
    FileSize dataSize() const override { return m_dataSize; }
    std::optional<FileSize> resourceSize() const override { return m_resourceSize; }

    void setCreationDate(Date date);
    void setLastModifiedDate(Date date);
    void setLastAccessedDate(Date date);
    void setInvisible(bool invisible);

private:
    bool m_hasChanges = false;
    Date m_creationDate;
    Date m_lastModifiedDate;
    Date m_lastAccessedDate;
    bool m_isDirectory;
    bool m_isSymbolicLink;
    bool m_isRegularFile;
    bool m_isOther;
    bool m_isInvisible;
    FileSize m_totalSize;
    FileSize m_dataSize;
    std::optional<FileSize> m_resourceSize;
};
