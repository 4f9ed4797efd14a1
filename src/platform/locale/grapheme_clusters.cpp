/*
 * Finds where a text's first characters end by stepping an ICU break iterator forward once per
 * character. An ICU failure answers the full length, so a caller that cuts there loses nothing.
 */
#include "platform/locale/grapheme_clusters.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

namespace platform {

std::size_t graphemeClusterPrefixLength(std::string_view text, std::size_t count) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, decltype(&utext_close)> utext(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status),
        utext_close);
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_SUCCESS(status))
        characters->setText(utext.get(), status);
    if (U_FAILURE(status))
        return text.size();
    // This is offset 0, so a `count` of 0 skips the loop and gives 0.
    int32_t boundary = characters->first();
    for (std::size_t seen = 0; seen < count && boundary != icu::BreakIterator::DONE; ++seen)
        boundary = characters->next();
    if (boundary == icu::BreakIterator::DONE)
        return text.size();
    return static_cast<std::size_t>(boundary);
}

} // namespace platform
