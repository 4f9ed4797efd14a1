/*
 * Two attribute views backed by plain public fields: a test sets the fields, and the overriding
 * methods return them as they stand at each call. Nothing is cached or derived, so a change
 * between two reads shows in the second.
 */
#pragma once

// Attribute views that answer the values a test gives them, for code that takes a view
// but need not see a disk.

#include "utilities/attribute_views.h"

#include <map>

class FakeBasicView final : public BasicAttributeView {
public:
    Date created{};
    Date modified{};
    Date accessed{};
    // The four kinds are independent and nothing keeps them consistent: a fake folder needs
    // `directory` set and `regularFile`, true by default, cleared.
    bool directory = false;
    bool symbolicLink = false;
    bool regularFile = true;
    bool other = false;
    bool invisible = false;
    FileSize total{};
    FileSize data{};
    // Unset means no resource size at all, which differs from a size of zero.
    std::optional<FileSize> resource;
    /// Reads of the total and data sizes: on disk each one of a folder walks its tree.
    mutable int sizeReads = 0;

    Date creationDate() const override { return created; }
    Date lastModifiedDate() const override { return modified; }
    Date lastAccessedDate() const override { return accessed; }
    bool isDirectory() const override { return directory; }
    bool isSymbolicLink() const override { return symbolicLink; }
    bool isRegularFile() const override { return regularFile; }
    bool isOther() const override { return other; }
    bool isInvisible() const override { return invisible; }
    // Ignores the stop token and answers at once. The counter is mutable because this method is
    // const, and it lets a test show that code reuses a size rather than asking again.
    FileSize totalSize(std::stop_token = {}) const override {
        ++sizeReads;
        return total;
    }
    FileSize dataSize() const override {
        ++sizeReads;
        return data;
    }
    // Not counted in sizeReads.
    std::optional<FileSize> resourceSize() const override { return resource; }
};

class FakeAppleView final : public AppleAttributeView {
public:
    std::optional<std::string> comment;
    bool stationary = false;
    std::optional<std::string> creator;
    std::optional<std::string> type;
    std::unordered_set<FinderTag> tagSet;
    std::optional<std::string> kindText;
    bool locked = false;
    bool nameLocked = false;
    bool extensionHidden = false;
    bool alias = false;
    bool package = false;
    std::optional<Date> lastBackup;
    /// The extended attributes by name; a test may change them between reads.
    std::map<std::string, QByteArray> attributes;

    std::optional<std::string> comments() const override { return comment; }
    bool isStationary() const override { return stationary; }
    // Always a default-constructed image; no field sets it.
    platform::Image icon() const override { return {}; }
    std::optional<std::string> creatorCode() const override { return creator; }
    std::optional<std::string> typeCode() const override { return type; }
    std::unordered_set<FinderTag> tags() const override { return tagSet; }
    std::optional<std::string> kind() const override { return kindText; }
    bool isLocked() const override { return locked; }
    bool isNameLocked() const override { return nameLocked; }
    bool isExtensionHidden() const override { return extensionHidden; }
    bool isAlias() const override { return alias; }
    bool isPackage() const override { return package; }
    std::optional<Date> lastBackupDate() const override { return lastBackup; }
    bool hasExtendedAttribute(const std::string &named) const override {
        return attributes.contains(named);
    }
    // A missing name gives nullopt, while a name stored with no bytes gives an empty array, so
    // callers can tell the two apart. The value is a copy and does not follow later changes to the
    // map.
    std::optional<QByteArray> extendedAttribute(const std::string &named) const override {
        const auto found = attributes.find(named);
        return found == attributes.end() ? std::nullopt : std::optional(found->second);
    }
};
