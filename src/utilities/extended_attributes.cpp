/*
 * Turns a URL into a local path by way of a temporary `Path` without a file system, then hands it
 * to the platform call with the attribute's name.
 */
#include "utilities/extended_attributes.h"

#include "platform/fs/extended_attributes.h"
#include "utilities/path.h"

namespace xattrs = platform::extended_attributes;

std::optional<QByteArray> extendedAttribute(const QUrl &url, const std::string &name) {
    return xattrs::value(Path{nullptr, url}.fsPath(), name, xattrs::FinalLink::followed);
}

void setExtendedAttribute(const QUrl &url, const QByteArray &data, const std::string &name) {
    xattrs::setValue(Path{nullptr, url}.fsPath(), name, data);
}

void removeExtendedAttribute(const QUrl &url, const std::string &name) {
    xattrs::remove(Path{nullptr, url}.fsPath(), name);
}
