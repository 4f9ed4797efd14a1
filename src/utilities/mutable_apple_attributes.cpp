/*
 * Calls each getter of the source view once and stores no pointer to that view, so the copy
 * answers from its own fields afterwards.
 */
#include "utilities/mutable_apple_attributes.h"

MutableAppleAttributes::MutableAppleAttributes(const AppleAttributeView &view)
    : m_comments(view.comments()), m_isStationary(view.isStationary()), m_icon(view.icon()),
      m_creatorCode(view.creatorCode()), m_typeCode(view.typeCode()), m_tags(view.tags()),
      m_kind(view.kind()), m_isLocked(view.isLocked()), m_isNameLocked(view.isNameLocked()),
      m_isExtensionHidden(view.isExtensionHidden()), m_isAlias(view.isAlias()),
      m_isPackage(view.isPackage()), m_lastBackupDate(view.lastBackupDate()) {}
