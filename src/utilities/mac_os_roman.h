#pragma once

// Mac OS Roman, the text encoding of classic Mac OS names and resources.

#include <QByteArrayView>

#include <string>

/// The UTF-8 text of Mac OS Roman `bytes`; every one of the 256 byte values has a character.
std::string decodeMacOsRoman(QByteArrayView bytes);
