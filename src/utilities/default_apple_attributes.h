#pragma once

// The Finder view that the default file system makes from one attribute dictionary and
// one resource-value snapshot; comment, stationery, icon, tag labels and extended
// attributes are read anew on every call.

#include "platform/fs/file_attributes.h"
#include "platform/fs/resource_values.h"
#include "utilities/attribute_views.h"
#include "utilities/path.h"

class DefaultAppleAttributes final : public AppleAttributeView {
public:
    DefaultAppleAttributes(Path file, platform::FileAttributes attrs,
                           platform::ResourceValues resourceValues);

    std::optional<std::string> comments() const override;
    /// False when the Finder information is missing or shorter than nine bytes.
    bool isStationary() const override;
    platform::Image icon() const override;
    std::optional<std::string> creatorCode() const override;
    std::optional<std::string> typeCode() const override;
    /// Finder labels in the label list whose names the file is tagged with; other tag
    /// names are dropped.
    std::unordered_set<FinderTag> tags() const override;
    /// "Unrecognized File Type" when the type has no description.
    std::optional<std::string> kind() const override;
    bool isLocked() const override;
    bool isNameLocked() const override;
    bool isExtensionHidden() const override;
    bool isAlias() const override;
    bool isPackage() const override;
    std::optional<Date> lastBackupDate() const override;
    bool hasExtendedAttribute(const std::string &named) const override;
    std::optional<QByteArray> extendedAttribute(const std::string &named) const override;

private:
    Path m_file;
    platform::FileAttributes m_attrs;
    platform::ResourceValues m_resourceValues;
};
