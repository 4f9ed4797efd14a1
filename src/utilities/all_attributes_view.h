/*
 * Forwards nearly every question to one of three shared views; the name lock and backup date come
 * from its own fields instead. It caches no answers, so whether a value is fixed or read anew
 * depends on the view behind it. Shared ownership keeps the three parts alive as long as this
 * object, and they are held as const, so nothing is changed through it.
 */
#pragma once

// The full view: the basic, POSIX and Finder views of one file joined, each answering
// its own members.

#include "utilities/attribute_views.h"

#include <memory>

// The three joined interfaces inherit FileAttributeView virtually, so this object has a single
// such base and converts to it without ambiguity.
class AllAttributesView final : public FullAttributeView {
public:
    // The three views must be non-null, since the members dereference them unchecked, and must
    // describe the same file, or the joined answers would mix files.
    AllAttributesView(std::shared_ptr<const BasicAttributeView> basic,
                      std::shared_ptr<const PosixFileAttributeView> posix,
                      std::shared_ptr<const AppleAttributeView> finder);

    Date creationDate() const override { return m_basic->creationDate(); }
    Date lastModifiedDate() const override { return m_basic->lastModifiedDate(); }
    Date lastAccessedDate() const override { return m_basic->lastAccessedDate(); }
    bool isDirectory() const override { return m_basic->isDirectory(); }
    bool isSymbolicLink() const override { return m_basic->isSymbolicLink(); }
    bool isRegularFile() const override { return m_basic->isRegularFile(); }
    bool isOther() const override { return m_basic->isOther(); }
    bool isInvisible() const override { return m_basic->isInvisible(); }
    // Default arguments follow the static type of the call, so the default is repeated here for
    // callers that hold this class directly. A default token can never request a stop; a real one
    // is passed on so that it reaches a folder walk.
    FileSize totalSize(std::stop_token stop = {}) const override {
        return m_basic->totalSize(std::move(stop));
    }
    // Takes no stop token, so a folder walk started from here cannot be interrupted. A caller that
    // already has the total can use dataSizeGivenTotal() instead.
    FileSize dataSize() const override { return m_basic->dataSize(); }
    std::optional<FileSize> resourceSize() const override { return m_basic->resourceSize(); }

    std::string owner() const override { return m_posix->owner(); }
    std::string group() const override { return m_posix->group(); }
    FilePermissions permissions() const override { return m_posix->permissions(); }

    std::optional<std::string> comments() const override { return m_finder->comments(); }
    bool isStationary() const override { return m_finder->isStationary(); }
    platform::Image icon() const override { return m_finder->icon(); }
    std::optional<std::string> creatorCode() const override { return m_finder->creatorCode(); }
    std::optional<std::string> typeCode() const override { return m_finder->typeCode(); }
    std::unordered_set<FinderTag> tags() const override { return m_finder->tags(); }
    std::optional<std::string> kind() const override { return m_finder->kind(); }
    bool isLocked() const override { return m_finder->isLocked(); }
    /// Always false, whatever the Finder view says.
    bool isNameLocked() const override { return m_isNameLocked; }
    bool isExtensionHidden() const override { return m_finder->isExtensionHidden(); }
    bool isAlias() const override { return m_finder->isAlias(); }
    bool isPackage() const override { return m_finder->isPackage(); }
    /// Always absent, whatever the Finder view says.
    std::optional<Date> lastBackupDate() const override { return m_lastBackupDate; }
    // This and extendedAttribute() are separate reads, so an attribute may disappear between the
    // two. Code that needs the bytes should test the optional it gets back.
    bool hasExtendedAttribute(const std::string &named) const override {
        return m_finder->hasExtendedAttribute(named);
    }
    std::optional<QByteArray> extendedAttribute(const std::string &named) const override {
        return m_finder->extendedAttribute(named);
    }

private:
    std::shared_ptr<const BasicAttributeView> m_basic;
    std::shared_ptr<const PosixFileAttributeView> m_posix;
    std::shared_ptr<const AppleAttributeView> m_finder;
    bool m_isNameLocked = false;
    std::optional<Date> m_lastBackupDate;
};
