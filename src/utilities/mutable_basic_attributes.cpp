/*
 * Takes one snapshot of a view's values, then keeps a list of which settable ones were assigned,
 * which `wasSet` searches. Each setter stores the value and marks it without comparing old and
 * new. The exception below uses the same value kinds to word its log text.
 */
#include "utilities/mutable_basic_attributes.h"

#include <algorithm>
#include <utility>

// A disk view walks a folder's tree for each size getter, so the tree is walked once here.
MutableBasicAttributes::MutableBasicAttributes(const BasicAttributeView &view)
    : m_creationDate(view.creationDate()), m_lastModifiedDate(view.lastModifiedDate()),
      m_lastAccessedDate(view.lastAccessedDate()), m_isDirectory(view.isDirectory()),
      m_isSymbolicLink(view.isSymbolicLink()), m_isRegularFile(view.isRegularFile()),
      m_isOther(view.isOther()), m_isInvisible(view.isInvisible()), m_totalSize(view.totalSize()),
      m_dataSize(dataSizeGivenTotal(view, m_totalSize)), m_resourceSize(view.resourceSize()) {}

void MutableBasicAttributes::setCreationDate(Date date) {
    m_creationDate = date;
    markSet(Value::CreationDate);
}

void MutableBasicAttributes::setLastModifiedDate(Date date) {
    m_lastModifiedDate = date;
    markSet(Value::LastModifiedDate);
}

void MutableBasicAttributes::setLastAccessedDate(Date date) {
    m_lastAccessedDate = date;
    markSet(Value::LastAccessedDate);
}

void MutableBasicAttributes::setInvisible(bool invisible) {
    m_isInvisible = invisible;
    markSet(Value::Invisible);
}

bool MutableBasicAttributes::wasSet(Value value) const {
    return std::find(m_set.begin(), m_set.end(), value) != m_set.end();
}

// Adds a value once however often it is set, so `m_set` never outgrows the four enumerators and a
// linear search stays cheap.
void MutableBasicAttributes::markSet(Value value) {
    if (!wasSet(value))
        m_set.push_back(value);
}

namespace {

const char *logName(MutableBasicAttributes::Value value) {
    switch (value) {
    case MutableBasicAttributes::Value::CreationDate: return "creation date";
    case MutableBasicAttributes::Value::LastModifiedDate: return "modification date";
    case MutableBasicAttributes::Value::LastAccessedDate: return "access date";
    // Leaves the switch for the return below, which gives the function a result on every path.
    case MutableBasicAttributes::Value::Invisible: break;
    }
    return "hidden flag";
}

} // namespace

// The text is joined here because `what()` is noexcept and returns a pointer into `m_what`. Two
// failures read "creation date: X; hidden flag: Y", X and Y being their errors' descriptions.
BasicAttributesNotWritten::BasicAttributesNotWritten(std::vector<Failure> failures)
    : m_failures(std::move(failures)) {
    for (const Failure &failure : m_failures) {
        if (!m_what.empty())
            m_what += "; ";
        m_what += logName(failure.value);
        m_what += ": ";
        m_what += failure.error.localizedDescription();
    }
}
