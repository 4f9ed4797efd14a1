/*
 * Serves dates, kind flags and sizes from a fixed snapshot; the disk is touched only to total a
 * folder or package. Missing dates become a default Date and missing flags become false, while a
 * regular file's missing sizes make its total and data size undetermined. The resource fork's size
 * is not stored but derived as total minus data.
 */
#include "utilities/default_basic_attributes.h"

#include "platform/fs/tree_size.h"

DefaultBasicAttributes::DefaultBasicAttributes(Path file, platform::ResourceValues resourceValues)
    : m_file(std::move(file)), m_resourceValues(std::move(resourceValues)) {}

DefaultBasicAttributes::Date DefaultBasicAttributes::creationDate() const {
    return m_resourceValues.creationDate.value_or(Date{});
}

DefaultBasicAttributes::Date DefaultBasicAttributes::lastModifiedDate() const {
    return m_resourceValues.contentModificationDate.value_or(Date{});
}

DefaultBasicAttributes::Date DefaultBasicAttributes::lastAccessedDate() const {
    return m_resourceValues.contentAccessDate.value_or(Date{});
}

bool DefaultBasicAttributes::isDirectory() const {
    return m_resourceValues.isDirectory.value_or(false);
}

bool DefaultBasicAttributes::isSymbolicLink() const {
    return m_resourceValues.isSymbolicLink.value_or(false);
}

bool DefaultBasicAttributes::isRegularFile() const {
    return m_resourceValues.isRegularFile.value_or(false);
}

bool DefaultBasicAttributes::isOther() const {
    // Defined by exclusion, so an item whose three kind flags are all missing from the snapshot
    // also counts as other.
    return !isDirectory() && !isSymbolicLink() && !isRegularFile();
}

bool DefaultBasicAttributes::isInvisible() const {
    return m_resourceValues.isHidden.value_or(false);
}

// Not part of the basic interface; totalSize() uses it so that a package is walked even when it is
// not marked as a directory.
bool DefaultBasicAttributes::isPackage() const {
    return m_resourceValues.isPackage.value_or(false);
}

FileSize DefaultBasicAttributes::totalSize(std::stop_token stop) const {
    if (isRegularFile()) {
        if (!m_resourceValues.totalFileSize || !m_resourceValues.totalFileAllocatedSize)
            return FileSize::undetermined();
        return {*m_resourceValues.totalFileSize, *m_resourceValues.totalFileAllocatedSize};
    }
    if (isDirectory() || isPackage()) {
        const auto sum = platform::totalFileSizeBelow(m_file.fsPath(), stop);
        // Tested before the sum, so that a walk cut short is not taken for a real size or for the
        // zero below. A stop that arrives just after the walk ends discards a complete sum too.
        if (stop.stop_requested())
            return FileSize::undetermined();
        if (!sum)
            return {0, 0};
        return {*sum, *sum};
    }
    return FileSize::undetermined();
}

FileSize DefaultBasicAttributes::dataSize() const {
    // Passes no stop token, so for a folder this walks the whole tree and cannot be interrupted.
    if (!isRegularFile())
        return totalSize();
    if (!m_resourceValues.fileSize || !m_resourceValues.fileAllocatedSize)
        return FileSize::undetermined();
    return {*m_resourceValues.fileSize, *m_resourceValues.fileAllocatedSize};
}

std::optional<FileSize> DefaultBasicAttributes::resourceSize() const {
    const auto &values = m_resourceValues;
    if (!isRegularFile() || !values.fileSize || !values.totalFileSize ||
        !values.fileAllocatedSize || !values.totalFileAllocatedSize)
        return std::nullopt;
    // Equal logical sizes mean no fork, even if the allocated sizes differ.
    if (*values.fileSize == *values.totalFileSize)
        return std::nullopt;
    // The totals include the data fork, so the difference is the fork's share. With 1000 of 1286
    // bytes as data, and 4096 of 8192 allocated, the result is 286 bytes with 4096 allocated.
    return FileSize{*values.totalFileSize - *values.fileSize,
                    *values.totalFileAllocatedSize - *values.fileAllocatedSize};
}
