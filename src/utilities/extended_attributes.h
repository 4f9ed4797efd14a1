#pragma once

// One extended attribute of the file a URL names, links followed: the URL form of
// platform::extended_attributes. Names are the platform's ("com.apple.FinderInfo"); on
// disk they live in the "user." namespace.

#include <QByteArray>
#include <QUrl>

#include <optional>
#include <string>

/// The attribute's bytes; absent on any failure (no file, no attribute, no right).
std::optional<QByteArray> extendedAttribute(const QUrl &url, const std::string &name);
/// Creates or replaces the attribute; throws the POSIX platform::Error.
void setExtendedAttribute(const QUrl &url, const QByteArray &data, const std::string &name);
/// Removes the attribute; throws the POSIX platform::Error (no such attribute included).
void removeExtendedAttribute(const QUrl &url, const std::string &name);
