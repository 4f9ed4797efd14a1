#include "utilities/path.h"

#include <QString>

QUrl Path::urlOf(const std::string &fsPath) {
    const QByteArray bytes(fsPath.data(), static_cast<qsizetype>(fsPath.size()));
    const QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() == bytes)
        return QUrl::fromLocalFile(text);
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    url.setPath(QString::fromLatin1(bytes.toPercentEncoding("/")), QUrl::StrictMode);
    return url;
}

std::string Path::name() const {
    const QString encoded = url.adjusted(QUrl::StripTrailingSlash).fileName(QUrl::FullyEncoded);
    return QByteArray::fromPercentEncoding(encoded.toLatin1()).toStdString();
}

Path Path::parent() const {
    return Path{fileSystem, url.adjusted(QUrl::StripTrailingSlash)
                                .adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash)};
}

Path Path::child(const std::string &name) const {
    std::string folder = fsPath();
    if (!folder.ends_with('/'))
        folder += '/';
    return Path{fileSystem, urlOf(folder + name)};
}

std::string description(const std::vector<Path> &paths) {
    return fmt::format("[{}]", fmt::join(paths, ", "));
}
