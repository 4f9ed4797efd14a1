#pragma once

// Text kept as UTF-8 bytes, taken only when every byte of it is well formed.

#include <QByteArrayView>

#include <optional>
#include <string>

/// The bytes themselves when they are valid UTF-8 throughout, a leading byte-order mark
/// kept as part of the text so that codes compare byte for byte; absent otherwise.
std::optional<std::string> utf8Text(QByteArrayView bytes);
