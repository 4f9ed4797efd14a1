/*
 * Holds a view's attribute values in fields that can be changed in memory. The constructor fills
 * them from another view, the getters answer from them through the view interface, and each setter
 * replaces one of them. No setter writes to a file. Nothing guards the fields, so a copy shared
 * between threads needs locking by its users.
 */
#pragma once

#include "utilities/attribute_views.h"

#include <utility>

/// An editable copy of an Apple view, handed to FileSystem::updateFinderAttributes, which
/// writes the comment alone. A copy holds no extended attributes: it answers false and
/// nothing to both attribute operations.
class MutableAppleAttributes final : public AppleAttributeView {
public:
    /// Copies the view's thirteen values; a disk view's read-anew values are read now.
    explicit MutableAppleAttributes(const AppleAttributeView &view);

    std::optional<std::string> comments() const override { return m_comments; }
    bool isStationary() const override { return m_isStationary; }
    platform::Image icon() const override { return m_icon; }
    std::optional<std::string> creatorCode() const override { return m_creatorCode; }
    std::optional<std::string> typeCode() const override { return m_typeCode; }
    std::unordered_set<FinderTag> tags() const override { return m_tags; }
    std::optional<std::string> kind() const override { return m_kind; }
    bool isLocked() const override { return m_isLocked; }
    bool isNameLocked() const override { return m_isNameLocked; }
    bool isExtensionHidden() const override { return m_isExtensionHidden; }
    bool isAlias() const override { return m_isAlias; }
    bool isPackage() const override { return m_isPackage; }
    std::optional<Date> lastBackupDate() const override { return m_lastBackupDate; }
    // False even when the source view has the attribute, because the constructor does not copy
    // any.
    bool hasExtendedAttribute(const std::string &) const override { return false; }
    std::optional<QByteArray> extendedAttribute(const std::string &) const override {
        return std::nullopt;
    }

    // Passing nullopt leaves the copy without a comment, while an empty string is stored as a
    // comment that is present but empty.
    void setComments(std::optional<std::string> comments) { m_comments = std::move(comments); }
    void setStationary(bool stationary) { m_isStationary = stationary; }
    void setIcon(platform::Image icon) { m_icon = std::move(icon); }
    void setCreatorCode(std::optional<std::string> code) { m_creatorCode = std::move(code); }
    void setTypeCode(std::optional<std::string> code) { m_typeCode = std::move(code); }
    // Replaces the whole set. To add one tag, insert it into the set that tags() returns, which is
    // itself a copy, and pass that back here.
    void setTags(std::unordered_set<FinderTag> tags) { m_tags = std::move(tags); }
    void setKind(std::optional<std::string> kind) { m_kind = std::move(kind); }
    void setLocked(bool locked) { m_isLocked = locked; }
    void setNameLocked(bool nameLocked) { m_isNameLocked = nameLocked; }
    void setExtensionHidden(bool hidden) { m_isExtensionHidden = hidden; }
    void setLastBackupDate(std::optional<Date> date) { m_lastBackupDate = date; }

private:
    // Members are initialised in this order whatever the constructor's list says, so keep the two
    // in step.
    std::optional<std::string> m_comments;
    // The flags have no default value, so any further constructor must set each of them.
    bool m_isStationary;
    platform::Image m_icon;
    std::optional<std::string> m_creatorCode;
    std::optional<std::string> m_typeCode;
    std::unordered_set<FinderTag> m_tags;
    std::optional<std::string> m_kind;
    bool m_isLocked;
    bool m_isNameLocked;
    bool m_isExtensionHidden;
    // Alias and package have no setter: an edit cannot change what was copied from the source
    // view.
    bool m_isAlias;
    bool m_isPackage;
    std::optional<Date> m_lastBackupDate;
};
