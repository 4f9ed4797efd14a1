/*
 * Reads every value from the view once during construction, so later getters answer from the
 * members and no longer consult the view. The data size is worked out from the total just copied,
 * which relies on m_totalSize being declared before m_dataSize. Each setter writes one member and
 * raises the shared changed flag; kind flags and sizes stay as copied.
 */
#include "utilities/mutable_basic_attributes.h"

// A disk view walks a folder's tree for each size getter, so the tree is walked once here.
MutableBasicAttributes::MutableBasicAttributes(const BasicAttributeView &view)
    : m_creationDate(view.creationDate()), m_lastModifiedDate(view.lastModifiedDate()),
      m_lastAccessedDate(view.lastAccessedDate()), m_isDirectory(view.isDirectory()),
      m_isSymbolicLink(view.isSymbolicLink()), m_isRegularFile(view.isRegularFile()),
      m_isOther(view.isOther()), m_isInvisible(view.isInvisible()), m_totalSize(view.totalSize()),
      m_dataSize(dataSizeGivenTotal(view, m_totalSize)), m_resourceSize(view.resourceSize()) {}

void MutableBasicAttributes::setCreationDate(Date date) {
    m_creationDate = date;
    m_hasChanges = true;
}

void MutableBasicAttributes::setLastModifiedDate(Date date) {
    m_lastModifiedDate = date;
    m_hasChanges = true;
}

void MutableBasicAttributes::setLastAccessedDate(Date date) {
    m_lastAccessedDate = date;
    m_hasChanges = true;
}

void MutableBasicAttributes::setInvisible(bool invisible) {
    m_isInvisible = invisible;
    m_hasChanges = true;
}
