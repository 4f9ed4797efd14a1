/*
 * Checks qtDateTimeFormat against a table of Unicode date patterns and the Qt display formats they
 * must become, one traced case per row.
 */
#include "utilities/date_edit_format.h"

#include <gtest/gtest.h>

namespace {

// A lone y widens to yyyy while yy stays two digits. Dropping G leaves the spaces on both sides of
// it, but the space before a dropped zzzz goes too.
TEST(DateEditFormat, UnicodePatternsBecomeQtDisplayFormats) {
    struct Case {
        const char *label;
        const char *pattern;
        const char *format;
    } cases[] = {
        {"English medium date", "MMM d, y", "MMM d, yyyy"},
        {"English medium time", "h:mm:ss\u202Fa", "h:mm:ss\u202FAP"},
        {"German medium date", "dd.MM.y", "dd.MM.yyyy"},
        {"24-hour time", "HH:mm:ss", "HH:mm:ss"},
        {"two-digit year and full weekday", "EEEE, d/M/yy", "dddd, d/M/yy"},
        {"quoted text stays literal", "d 'de' MMMM 'de' y", "d 'de' MMMM 'de' yyyy"},
        {"a quote", "h 'o''clock' a", "h 'o''clock' AP"},
        {"era and time zone are left out", "y G HH:mm zzzz", "yyyy  HH:mm"},
        {"empty", "", ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(qtDateTimeFormat(c.pattern).toStdString(), c.format);
    }
}

} // namespace
