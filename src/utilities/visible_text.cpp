#include "utilities/visible_text.h"

namespace {

constexpr char32_t newlineSymbol = U'\u23CE';
constexpr char32_t deleteSymbol = U'\u2421';
constexpr char32_t controlPictures = U'\u2400';

bool isControl(char32_t code) {
    return code < 0x20 || code == 0x7f;
}

char32_t symbolOf(char32_t code) {
    if (code == '\n')
        return newlineSymbol;
    return code == 0x7f ? deleteSymbol : controlPictures + code;
}

} // namespace

// A byte below 0x80 is never part of a longer UTF-8 sequence, so replacing bytes keeps
// the rest of the text, well formed or not, exactly as it was.
std::string visibleText(std::string_view utf8) {
    std::string shown;
    shown.reserve(utf8.size());
    for (const char byte : utf8) {
        const auto code = static_cast<unsigned char>(byte);
        if (isControl(code))
            shown += QString(QChar(static_cast<char16_t>(symbolOf(code)))).toStdString();
        else
            shown += byte;
    }
    return shown;
}

QString visibleText(const QString &text) {
    QString shown = text;
    for (QChar &unit : shown) {
        if (isControl(unit.unicode()))
            unit = QChar(static_cast<char16_t>(symbolOf(unit.unicode())));
    }
    return shown;
}
