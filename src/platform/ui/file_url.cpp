/*
 * Builds file URLs that keep a path's bytes, whether or not they are UTF-8.
 */
#include "platform/ui/file_url.h"

#include <QByteArray>
#include <QString>

namespace platform {

QUrl fileUrl(const std::string &path) {
    const QByteArray bytes(path.data(), static_cast<qsizetype>(path.size()));
    const QString text = QString::fromUtf8(bytes);
    // Invalid bytes decode to U+FFFD, so the round trip differs: byte FF comes back as EF BF BD.
    if (text.toUtf8() == bytes)
        return QUrl::fromLocalFile(text);
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    url.setPath(QString::fromLatin1(bytes.toPercentEncoding("/")), QUrl::StrictMode);
    return url;
}

} // namespace platform
