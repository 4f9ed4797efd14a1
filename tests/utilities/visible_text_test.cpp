#include "utilities/visible_text.h"

#include <gtest/gtest.h>

namespace {

TEST(VisibleText, ControlCharactersShowAsTheirSymbolsAndTheRestStays) {
    struct Case {
        const char *label;
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain", "notes.txt", "notes.txt"},
        {"a newline", "two\nlines", "two\u23CElines"},
        {"a tab and a carriage return", "a\tb\rc", "a\u2409b\u240Dc"},
        {"an escape and a delete", "a\x1b\x7f", "a\u241B\u2421"},
        {"markup is kept as text", "<b>x</b>&lt;", "<b>x</b>&lt;"},
        {"UTF-8 is kept", "caf\u00e9 \U0001F600", "caf\u00e9 \U0001F600"},
        {"bytes that are not UTF-8 are kept", "bad\xff\xfe\n", "bad\xff\xfe\u23CE"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(visibleText(c.text), c.shown);
        if (c.text.find('\xff') == std::string::npos) {
            EXPECT_EQ(visibleText(QString::fromStdString(c.text)).toStdString(), c.shown);
        }
    }
}

} // namespace
