/*
 * Answers from two sources: the attributes and resource values handed over at construction, which
 * stay fixed, and the file's extended attributes, which are read again through one member. The
 * comment and stationery flag take that second path, so they can change between calls while the
 * lock, alias and package flags cannot. Missing resource values become false, an empty set or a
 * fallback, not an error.
 */
#include "utilities/default_apple_attributes.h"

#include "platform/fs/finder_info.h"
#include "platform/fs/mime_type.h"
#include "platform/ui/workspace_icon.h"
#include "utilities/extended_attributes.h"
#include "utilities/finder_comment.h"
#include "utilities/finder_labels.h"
#include "utilities/four_char_code.h"

#include <algorithm>

DefaultAppleAttributes::DefaultAppleAttributes(Path file, platform::FileAttributes attrs,
                                               platform::ResourceValues resourceValues)
    : m_file(std::move(file)), m_attrs(std::move(attrs)),
      m_resourceValues(std::move(resourceValues)) {}

std::optional<std::string> DefaultAppleAttributes::comments() const {
    const auto bytes = extendedAttribute(FinderCommentPropertyName);
    if (!bytes)
        return std::nullopt;
    // The size is passed explicitly because a property list may be binary and hold zero bytes. The
    // view borrows from `bytes`, which outlives the call.
    return finderCommentText(std::string_view(bytes->constData(), bytes->size()));
}

bool DefaultAppleAttributes::isStationary() const {
    const auto info = extendedAttribute(FinderInfoAttributeName);
    return info && platform::finder_info::hasFlag(*info, platform::finder_info::isStationeryFlag);
}

platform::Image DefaultAppleAttributes::icon() const {
    // The snapshot found the kind already.
    if (m_resourceValues.kind)
        return platform::iconForKind(*m_resourceValues.kind,
                                     m_resourceValues.isDirectory.value_or(false));
    // Without a kind in the snapshot the path itself is examined, so this icon reflects the file
    // as it is now.
    return platform::iconForFile(m_file.fsPath());
}

std::optional<std::string> DefaultAppleAttributes::creatorCode() const {
    return stringFromCode(m_attrs.hfsCreatorCode);
}

std::optional<std::string> DefaultAppleAttributes::typeCode() const {
    return stringFromCode(m_attrs.hfsTypeCode);
}

std::unordered_set<FinderTag> DefaultAppleAttributes::tags() const {
    static const std::vector<std::string> noNames;
    // The static empty list gives the reference something lasting to bind to when there are no tag
    // names, so neither case copies a list.
    const std::vector<std::string> &names =
        m_resourceValues.tagNames ? *m_resourceValues.tagNames : noNames;
    std::unordered_set<FinderTag> tags;
    if (names.empty())
        return tags;
    // Goes through the labels and not the names, so each inserted tag carries its label's colour.
    // With labels Red and Blue, a file tagged "Red" and "Work" yields Red alone. The name is
    // compared before the label is moved from.
    for (FinderTag &label : finderLabels(false))
        if (std::find(names.begin(), names.end(), label.name) != names.end())
            tags.insert(std::move(label));
    return tags;
}

std::optional<std::string> DefaultAppleAttributes::kind() const {
    const platform::ItemKind *kind = m_resourceValues.kind;
    // A missing kind and one with an empty description are treated alike, so this never answers
    // nullopt although the interface allows it.
    if (!kind || kind->comment.empty())
        return "Unrecognized File Type";
    return kind->comment;
}

bool DefaultAppleAttributes::isLocked() const {
    return m_attrs.isImmutable;
}

bool DefaultAppleAttributes::isNameLocked() const {
    return false;
}

bool DefaultAppleAttributes::isExtensionHidden() const {
    return m_attrs.extensionHidden;
}

bool DefaultAppleAttributes::isAlias() const {
    return m_resourceValues.isAliasFile.value_or(false);
}

bool DefaultAppleAttributes::isPackage() const {
    return m_resourceValues.isPackage.value_or(false);
}

std::optional<DefaultAppleAttributes::Date> DefaultAppleAttributes::lastBackupDate() const {
    return std::nullopt;
}

bool DefaultAppleAttributes::hasExtendedAttribute(const std::string &named) const {
    // Reads the whole value just to learn whether it can be read, so a caller that wants the bytes
    // should call extendedAttribute() once instead.
    return extendedAttribute(named).has_value();
}

std::optional<QByteArray>
DefaultAppleAttributes::extendedAttribute(const std::string &named) const {
    // The leading :: selects the free function; without it the lookup would stop at this member,
    // which takes different arguments.
    return ::extendedAttribute(m_file.url, named);
}
