/*
 * Translates the pattern in one pass from left to right, cutting it into quoted text, runs of one
 * repeated letter, and everything between. Only the letter runs are changed, each by its letter
 * and length. For example, "EEEE, dd.MM.yy HH:mm zzz" becomes "dddd, dd.MM.yy HH:mm": the time
 * zone yields nothing and the space before it is trimmed.
 */
#include "utilities/date_edit_format.h"

#include <algorithm>

namespace {

bool isPatternLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The Qt field for a run of `count` copies of the pattern letter `letter`; empty for a
// field Qt cannot show.
QString qtField(char letter, size_t count) {
    const auto repeated = [](char qtLetter, size_t times) {
        return QString(static_cast<qsizetype>(times), QLatin1Char(qtLetter));
    };
    // Lengths are clamped to what Qt knows, so "MMMMM" becomes "MMMM". A year is the exception:
    // just "yy" stays short, while a single "y" means the full year and becomes "yyyy".
    switch (letter) {
    case 'y':
    case 'u': return count == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
    case 'M':
    case 'L': return repeated('M', std::min<size_t>(count, 4));
    case 'd': return repeated('d', std::min<size_t>(count, 2));
    case 'E':
    case 'c':
    case 'e': return count >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
    case 'h':
    // Qt counts h to 12 only when the format also holds AP, so a 12-hour pattern relies on its
    // day-period field for that.
    case 'K': return repeated('h', std::min<size_t>(count, 2));
    case 'H':
    case 'k': return repeated('H', std::min<size_t>(count, 2));
    case 'm':
    case 's': return repeated(letter, std::min<size_t>(count, 2));
    case 'S': return QStringLiteral("zzz");
    case 'a':
    case 'b':
    case 'B': return QStringLiteral("AP");
    default: return {};
    }
}

} // namespace

QString qtDateTimeFormat(std::string_view unicodePattern) {
    QString format;
    size_t at = 0;
    while (at < unicodePattern.size()) {
        const char c = unicodePattern[at];
        if (c == '\'') {
            // Quoting is alike in both syntaxes, '' for a quote included.
            const size_t end = unicodePattern.find('\'', at + 1);
            // An unclosed quote takes the rest of the pattern. A doubled quote inside quoted text
            // needs no case of its own: 'o''clock' is copied as 'o' and then 'clock', which join
            // to the same text.
            const size_t stop = end == std::string_view::npos ? unicodePattern.size() : end + 1;
            format += QString::fromUtf8(unicodePattern.substr(at, stop - at));
            at = stop;
        } else if (isPatternLetter(c)) {
            size_t count = 1;
            while (at + count < unicodePattern.size() && unicodePattern[at + count] == c)
                ++count;
            format += qtField(c, count);
            at += count;
        } else {
            // Bytes of non-ASCII characters are not pattern letters, so a UTF-8 sequence stays
            // whole within one run before it is decoded.
            size_t end = at;
            while (end < unicodePattern.size() && !isPatternLetter(unicodePattern[end]) &&
                   unicodePattern[end] != '\'')
                ++end;
            format += QString::fromUtf8(unicodePattern.substr(at, end - at));
            at = end;
        }
    }
    return format.trimmed();
}
