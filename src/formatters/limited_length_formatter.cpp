#include "formatters/limited_length_formatter.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

namespace {

// The byte length of the first `count` grapheme clusters of `text`, or nothing when it
// has no more than `count`. ICU walks the UTF-8 bytes themselves, so its boundaries are
// byte offsets and ill-formed bytes are kept as they are.
std::optional<std::size_t> prefixLength(const std::string &text, std::size_t count) {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UText, decltype(&utext_close)> utext(
        utext_openUTF8(nullptr, text.data(), static_cast<int64_t>(text.size()), &status),
        utext_close);
    std::unique_ptr<icu::BreakIterator> characters(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_SUCCESS(status))
        characters->setText(utext.get(), status);
    if (U_FAILURE(status))
        return std::nullopt;
    int32_t boundary = characters->first();
    for (std::size_t seen = 0; seen < count && boundary != icu::BreakIterator::DONE; ++seen)
        boundary = characters->next();
    std::optional<std::size_t> length;
    if (boundary != icu::BreakIterator::DONE && characters->next() != icu::BreakIterator::DONE)
        length = static_cast<std::size_t>(boundary);
    return length;
}

} // namespace

std::optional<std::string> LimitedLengthFormatter::string(const std::any &value) const {
    const auto *text = std::any_cast<std::string>(&value);
    if (!text)
        return std::nullopt;
    if (auto length = prefixLength(*text, m_maxLength))
        return text->substr(0, *length);
    return *text;
}

bool LimitedLengthFormatter::getObjectValue(std::any *object, const std::string &text,
                                            std::string * /*errorDescription*/) const {
    if (object)
        *object = text;
    return true;
}
