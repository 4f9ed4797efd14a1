/*
 * Splits and extends file URLs, handling names as bytes so that those which are not UTF-8 survive.
 */
#include "utilities/path.h"

#include "platform/ui/file_url.h"

#include <QString>

QUrl Path::urlOf(const std::string &fsPath) {
    return platform::fileUrl(fsPath);
}

std::string Path::name() const {
    // Decoding comes last, straight to bytes: "/srv/a%20b/" gives "a%20b", then "a b".
    const QString encoded = url.adjusted(QUrl::StripTrailingSlash).fileName(QUrl::FullyEncoded);
    return QByteArray::fromPercentEncoding(encoded.toLatin1()).toStdString();
}

Path Path::parent() const {
    return Path{fileSystem, url.adjusted(QUrl::StripTrailingSlash)
                                .adjusted(QUrl::RemoveFilename | QUrl::StripTrailingSlash)};
}

Path Path::child(const std::string &name) const {
    std::string folder = fsPath();
    // The root "/" already ends in a slash; a second would give "//name".
    if (!folder.ends_with('/'))
        folder += '/';
    return Path{fileSystem, urlOf(folder + name)};
}

std::string description(const std::vector<Path> &paths) {
    return fmt::format("[{}]", fmt::join(paths, ", "));
}
