/*
 * Takes a share in each of the three views; none may be null, as the members use them unchecked.
 */
#include "utilities/all_attributes_view.h"

AllAttributesView::AllAttributesView(std::shared_ptr<const BasicAttributeView> basic,
                                     std::shared_ptr<const PosixFileAttributeView> posix,
                                     std::shared_ptr<const AppleAttributeView> finder)
    : m_basic(std::move(basic)), m_posix(std::move(posix)), m_finder(std::move(finder)) {}
