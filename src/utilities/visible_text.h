#pragma once

// A name, path or comment as one line of shown text. A control character in it (a
// newline above all) would break a label or an alert's line, or show as nothing; it is
// shown as its visible symbol instead, so the user sees the name as it is.

#include <QString>

#include <string>
#include <string_view>

/// `utf8` with each control character replaced by its symbol: "⏎" for a newline (the
/// common desktop fonts have it, where they lack the Control Pictures block), the Control
/// Pictures symbol (U+2400 on) for the others. Other bytes are kept as they are.
std::string visibleText(std::string_view utf8);
QString visibleText(const QString &text);
