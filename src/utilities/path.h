#pragma once

#include <QByteArray>
#include <QHash>
#include <QUrl>

#include <fmt/format.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class FileSystem;

/// The program's handle for one file or folder: the file system it lives on and its
/// file URL. Equal and hashed by URL alone; the item need not exist.
struct Path {
    std::shared_ptr<FileSystem> fileSystem;
    QUrl url;

    /// The URL's path with percent escapes decoded; what logs print for a path.
    std::string description() const { return url.path(QUrl::FullyDecoded).toStdString(); }
    /// The file-system path bytes of the URL. Percent escapes are decoded to raw bytes,
    /// so a name that is not valid UTF-8 comes back unchanged. Empty for other schemes
    /// and for a file URL naming another host than this one, which must never reach a
    /// local file.
    std::string fsPath() const {
        const QString host = url.host();
        if (!url.isLocalFile() ||
            !(host.isEmpty() || host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0))
            return {};
        return QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1())
            .toStdString();
    }

    /// The file URL of local file-system path bytes. Bytes that are not UTF-8 would turn
    /// into U+FFFD on the way through QString, so such a path stays percent-encoded and
    /// fsPath() gives the bytes back.
    static QUrl urlOf(const std::string &fsPath);

    /// The last path component as file-system bytes, a trailing slash ignored.
    std::string name() const;
    /// The folder holding the item, on the same file system; a trailing slash ignored.
    Path parent() const;
    /// The item called `name` in this folder, on the same file system. The folder's own
    /// path text is kept, so an item reached through a link stays under the link.
    Path child(const std::string &name) const;

    friend bool operator==(const Path &a, const Path &b) { return a.url == b.url; }
};

/// "[a, b]": the paths' descriptions, as log texts write a list of paths.
std::string description(const std::vector<Path> &paths);

template <> struct std::hash<Path> {
    size_t operator()(const Path &path) const noexcept { return qHash(path.url); }
};

template <> struct fmt::formatter<Path> : fmt::formatter<std::string> {
    auto format(const Path &path, fmt::format_context &context) const {
        return fmt::formatter<std::string>::format(path.description(), context);
    }
};
