#pragma once

#include "utilities/file_system.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

/// The disk seen through another FileSystem, so that counting takes the protocol route
/// rather than the disk's own walk; its listing hands itself to the children, and tells
/// `beforeListing`, when set, of each folder it is about to list (on the lister's thread).
class ForwardingFileSystem final : public FileSystem,
                                   public std::enable_shared_from_this<ForwardingFileSystem> {
public:
    std::string separator() const override { return disk().separator(); }
    bool exists(const Path &p) const override { return disk().exists(p); }
    void createFile(const Path &p) const override { disk().createFile(p); }
    void createDirectory(const Path &p) const override { disk().createDirectory(p); }
    bool isDirectory(const Path &p) const override { return disk().isDirectory(p); }
    std::shared_ptr<const BasicAttributeView> basicAttributes(const Path &p) const override {
        return disk().basicAttributes(p);
    }
    std::shared_ptr<const PosixFileAttributeView> posixAttributes(const Path &p) const override {
        return disk().posixAttributes(p);
    }
    std::shared_ptr<const AppleAttributeView> finderAttributes(const Path &p) const override {
        return disk().finderAttributes(p);
    }
    std::shared_ptr<const FullAttributeView> allAttributes(const Path &p) const override {
        return disk().allAttributes(p);
    }
    std::optional<std::string> volumeName(const Path &p) const override {
        return disk().volumeName(p);
    }
    std::optional<platform::Error> copy(const Path &a, const Path &b) const override {
        return disk().copy(a, b);
    }
    std::optional<platform::Error> move(const Path &a, const Path &b) const override {
        return disk().move(a, b);
    }
    void updateBasicAttributes(const Path &p, const BasicAttributeView &v) const override {
        disk().updateBasicAttributes(p, v);
    }
    void updatePosixAttributes(const Path &p, const PosixFileAttributeView &v) const override {
        disk().updatePosixAttributes(p, v);
    }
    void updateFinderAttributes(const Path &p, const AppleAttributeView &v) const override {
        disk().updateFinderAttributes(p, v);
    }
    std::optional<std::vector<Path>> contentsOf(const Path &directory) const override {
        if (beforeListing)
            beforeListing(directory);
        auto children = disk().contentsOf(directory);
        if (children) {
            auto self = std::const_pointer_cast<ForwardingFileSystem>(shared_from_this());
            for (Path &child : *children)
                child.fileSystem = self;
        }
        return children;
    }

    std::function<void(const Path &)> beforeListing;

private:
    static const FileSystem &disk() { return *FileSystems::defaultFileSystem(); }
};
