#include "utilities/file_system.h"

#include "utilities/default_file_system.h"

#include <QByteArray>
#include <QString>

const std::shared_ptr<FileSystem> &FileSystems::defaultFileSystem() {
    // A function-local static: made once, safely, on first use from any thread.
    static const std::shared_ptr<FileSystem> instance = std::make_shared<DefaultFileSystem>("/");
    return instance;
}

Path makePath(const std::string &fsPath) {
    QByteArray bytes(fsPath.data(), static_cast<qsizetype>(fsPath.size()));
    QString text = QString::fromUtf8(bytes);
    if (text.toUtf8() == bytes)
        return Path{FileSystems::defaultFileSystem(), QUrl::fromLocalFile(text)};
    // Bytes that are not UTF-8 would turn into U+FFFD on the way through QString;
    // percent-encoded they stay in the URL, and Path::fsPath() gives them back.
    QUrl url;
    url.setScheme(QStringLiteral("file"));
    url.setPath(QString::fromLatin1(bytes.toPercentEncoding("/")), QUrl::StrictMode);
    return Path{FileSystems::defaultFileSystem(), url};
}
