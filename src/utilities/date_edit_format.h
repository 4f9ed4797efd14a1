#pragma once

// Qt's date and time editors take a display format in Qt's own syntax; the rest of the
// program writes dates with the calendar's patterns in Unicode's syntax. One is turned
// into the other so the pickers show dates as the info window does.

#include <QString>

#include <string_view>

/// `unicodePattern` ("MMM d, y, h:mm:ss a") as a Qt display format ("MMM d, yyyy,
/// h:mm:ss AP"). Quoted text stays literal; a field Qt's editors cannot show (an era, a
/// time zone) is left out.
QString qtDateTimeFormat(std::string_view unicodePattern);
