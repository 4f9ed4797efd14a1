#pragma once

// File URLs for paths given as file-system bytes.

#include <QUrl>

#include <string>

namespace platform {

/// The file URL of `path`: QUrl::fromLocalFile for a UTF-8 name, else the exact bytes
/// percent-encoded, which a QString could not carry.
QUrl fileUrl(const std::string &path);

} // namespace platform
