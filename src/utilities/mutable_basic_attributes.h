#pragma once

#include "platform/error.h"
#include "utilities/attribute_views.h"

#include <exception>
#include <string>
#include <vector>

/// An editable copy of a basic view, handed to FileSystem::updateBasicAttributes. Setting
/// any of the four settable values marks it changed, even to the value it already holds;
/// nothing clears the mark again. The update writes only the values that were set, so a
/// value the user left alone keeps what the disk holds when it runs.
class MutableBasicAttributes final : public BasicAttributeView {
public:
    enum class Value { CreationDate, LastModifiedDate, LastAccessedDate, Invisible };

    /// Copies the view's eleven values, unchanged.
    explicit MutableBasicAttributes(const BasicAttributeView &view);

    bool hasChanges() const { return !m_set.empty(); }
    /// Whether `value` was set since the copy was made.
    bool wasSet(Value value) const;

    Date creationDate() const override { return m_creationDate; }
    Date lastModifiedDate() const override { return m_lastModifiedDate; }
    Date lastAccessedDate() const override { return m_lastAccessedDate; }
    bool isDirectory() const override { return m_isDirectory; }
    bool isSymbolicLink() const override { return m_isSymbolicLink; }
    bool isRegularFile() const override { return m_isRegularFile; }
    bool isOther() const override { return m_isOther; }
    bool isInvisible() const override { return m_isInvisible; }
    FileSize totalSize(std::stop_token = {}) const override { return m_totalSize; }
    FileSize dataSize() const override { return m_dataSize; }
    std::optional<FileSize> resourceSize() const override { return m_resourceSize; }

    void setCreationDate(Date date);
    void setLastModifiedDate(Date date);
    void setLastAccessedDate(Date date);
    void setInvisible(bool invisible);

private:
    void markSet(Value value);

    std::vector<Value> m_set;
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

/// What FileSystem::updateBasicAttributes could not write of an editable copy: each value
/// that was set and did not reach the disk, with its reason. Values not named here were
/// written.
class BasicAttributesNotWritten final : public std::exception {
public:
    struct Failure {
        MutableBasicAttributes::Value value;
        platform::Error error;
    };

    explicit BasicAttributesNotWritten(std::vector<Failure> failures);

    const std::vector<Failure> &failures() const { return m_failures; }
    /// The reasons, one per failure, for the log.
    const char *what() const noexcept override { return m_what.c_str(); }

private:
    std::vector<Failure> m_failures;
    std::string m_what;
};
