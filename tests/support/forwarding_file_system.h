/*
 * Passes every request to the default file system, adding two hooks with which a test can observe
 * or hold up background work. A listing calls the first hook, reads the disk, then points each
 * child at this object, so that a walk down the tree keeps coming back here. Full views are
 * wrapped so that the second hook runs before a total size is measured. Both hooks run
 * synchronously on the calling thread, so one that blocks, for example on a Gate, holds the work
 * at that point.
 */
#pragma once

#include "utilities/all_attributes_view.h"
#include "utilities/file_system.h"

#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <vector>

/// The disk seen through another FileSystem, so that counting takes the protocol route
/// rather than the disk's own walk; its listing hands itself to the children, and tells
/// `beforeListing`, when set, of each folder it is about to list (on the lister's thread).
/// Its full views tell `beforeMeasuring`, when set, of each size walk they are about to
/// start, with the walk's stop token (on the walker's thread).
class ForwardingFileSystem final : public FileSystem,
                                   public std::enable_shared_from_this<ForwardingFileSystem> {
public:
    std::string separator() const override { return disk().separator(); }
    bool exists(const Path &p) const override { return disk().exists(p); }
    void createFile(const Path &p) const override { disk().createFile(p); }
    void createDirectory(const Path &p) const override { disk().createDirectory(p); }
    bool isDirectory(const Path &p) const override { return disk().isDirectory(p); }
    // Returned unwrapped: a size read through this view does not reach beforeMeasuring, only one
    // read through allAttributes does.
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
        auto all = disk().allAttributes(p);
        // Without a hook the disk's own view is returned, so wrapping costs nothing unless a test
        // asks for it. A null view is passed on as it is.
        if (!all || !beforeMeasuring)
            return all;
        // Only the basic part is replaced; the other two parts remain the disk's view. The hook is
        // copied into the wrapper, so changing beforeMeasuring later does not affect views already
        // handed out.
        return std::make_shared<AllAttributesView>(
            std::make_shared<const MeasuringView>(p, all, beforeMeasuring), all, all);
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
        // Runs before the disk is read, so whatever the hook does to the folder is seen by this
        // listing.
        if (beforeListing)
            beforeListing(directory);
        auto children = disk().contentsOf(directory);
        // An absent list is returned unchanged, so callers can still tell it from an empty folder.
        if (children) {
            // Requires this object to be owned by a shared_ptr; otherwise shared_from_this throws.
            // In a const method it gives a pointer to const, hence the cast.
            auto self = std::const_pointer_cast<ForwardingFileSystem>(shared_from_this());
            for (Path &child : *children)
                child.fileSystem = self;
        }
        return children;
    }

    // Set the hooks before background work starts: they are read without a lock.
    std::function<void(const Path &)> beforeListing;
    std::function<void(const Path &, const std::stop_token &)> beforeMeasuring;

private:
    // The disk's view, whose size walk is announced first.
    class MeasuringView final : public BasicAttributeView {
    public:
        using Hook = std::function<void(const Path &, const std::stop_token &)>;
        MeasuringView(Path path, std::shared_ptr<const BasicAttributeView> disk, Hook hook)
            : m_path(std::move(path)), m_disk(std::move(disk)), m_hook(std::move(hook)) {}

        Date creationDate() const override { return m_disk->creationDate(); }
        Date lastModifiedDate() const override { return m_disk->lastModifiedDate(); }
        Date lastAccessedDate() const override { return m_disk->lastAccessedDate(); }
        bool isDirectory() const override { return m_disk->isDirectory(); }
        bool isSymbolicLink() const override { return m_disk->isSymbolicLink(); }
        bool isRegularFile() const override { return m_disk->isRegularFile(); }
        bool isOther() const override { return m_disk->isOther(); }
        bool isInvisible() const override { return m_disk->isInvisible(); }
        FileSize totalSize(std::stop_token stop = {}) const override {
            // The walk starts only once the hook returns. The hook sees the same stop state as the
            // walk, so a stop requested while it waits is already visible when the measuring
            // begins. The token is moved only afterwards, because the hook still needs it.
            m_hook(m_path, stop);
            return m_disk->totalSize(std::move(stop));
        }
        // Goes straight to the disk's view, without calling the hook.
        FileSize dataSize() const override { return m_disk->dataSize(); }
        std::optional<FileSize> resourceSize() const override { return m_disk->resourceSize(); }

    private:
        Path m_path;
        std::shared_ptr<const BasicAttributeView> m_disk;
        Hook m_hook;
    };

    // Looked up on each call rather than stored, so this object keeps no state besides its hooks.
    static const FileSystem &disk() { return *FileSystems::defaultFileSystem(); }
};
