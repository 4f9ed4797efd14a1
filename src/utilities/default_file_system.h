#pragma once

// The one FileSystem that works on the local disk. Internal to the file-system
// sources: everyone else reaches it through FileSystems::defaultFileSystem() or a
// path's own file system. Its operations are split by concern across
// default_file_system.cpp (plain operations), default_file_system_reads.cpp
// (attribute views) and default_file_system_writes.cpp (attribute updates).

#include "utilities/file_system.h"

class DefaultFileSystem final : public FileSystem,
                                public std::enable_shared_from_this<DefaultFileSystem> {
public:
    explicit DefaultFileSystem(std::string separator) : m_separator(std::move(separator)) {}

    std::string separator() const override { return m_separator; }
    bool exists(const Path &path) const override;
    void createFile(const Path &path) const override;
    void createDirectory(const Path &path) const override;
    bool isDirectory(const Path &path) const override;
    std::shared_ptr<const BasicAttributeView> basicAttributes(const Path &path) const override;
    std::shared_ptr<const PosixFileAttributeView> posixAttributes(const Path &path) const override;
    std::shared_ptr<const AppleAttributeView> finderAttributes(const Path &path) const override;
    std::shared_ptr<const FullAttributeView> allAttributes(const Path &path) const override;
    std::optional<std::string> volumeName(const Path &path) const override;
    std::optional<platform::Error> copy(const Path &from, const Path &to) const override;
    std::optional<platform::Error> move(const Path &from, const Path &to) const override;
    void updateBasicAttributes(const Path &path, const BasicAttributeView &values) const override;
    void updatePosixAttributes(const Path &path,
                               const PosixFileAttributeView &values) const override;
    void updateFinderAttributes(const Path &path, const AppleAttributeView &values) const override;
    std::optional<std::vector<Path>> contentsOf(const Path &directory) const override;

private:
    std::string m_separator;
};
