#include "platform/fs/mime_type.h"

#include "platform/fs/path_parts.h"
#include "platform/fs/small_file.h"

#include <QFile>
#include <QMimeDatabase>

#include <sys/stat.h>

#include <cerrno>
#include <optional>

namespace platform {
namespace {

// Enough for the magic rules of the common types.
constexpr size_t sniffedBytes = 16 * 1024;

const char *specialKindName(mode_t mode) {
    switch (mode & S_IFMT) {
    case S_IFDIR: return "inode/directory";
    case S_IFLNK: return "inode/symlink";
    case S_IFIFO: return "inode/fifo";
    case S_IFSOCK: return "inode/socket";
    case S_IFCHR: return "inode/chardevice";
    case S_IFBLK: return "inode/blockdevice";
    default: return nullptr;
    }
}

// Absent when the file cannot be read; a pipe swapped in meanwhile does not block.
// Finding the kind must not change the access date shown beside it, so the read is
// O_NOATIME; the kernel refuses that (EPERM) for a file of another user unless
// privileged, and such a file's contents are then left unread. A read that fails is no
// sniff either: what came before the failure would pass for the whole file, and nothing
// at all for an empty one.
std::optional<QByteArray> firstBytes(const std::string &path) {
    const SmallFileRead read =
        readSmallRegularFile(path, sniffedBytes, {.followLink = false, .keepAccessDate = true});
    // Only the first bytes are wanted, so a longer file is no failure.
    if (read.error != 0 && read.error != EFBIG)
        return std::nullopt;
    return QByteArray::fromStdString(read.contents);
}

} // namespace

QMimeType mimeTypeOfItem(const std::string &path, mode_t mode) {
    const QMimeDatabase database;
    if (const char *kind = specialKindName(mode))
        return database.mimeTypeForName(QString::fromLatin1(kind));
    const QString name = QFile::decodeName(QByteArray::fromStdString(splitPath(path).name));
    const QList<QMimeType> byName = database.mimeTypesForFileName(name);
    if (byName.size() == 1)
        return byName.front();
    if (const auto bytes = firstBytes(path))
        return database.mimeTypeForFileNameAndData(name, *bytes);
    return database.mimeTypeForFile(name, QMimeDatabase::MatchExtension);
}

} // namespace platform
