#include "platform/fs/mime_type.h"

#include "platform/fs/mime_globs.h"
#include "platform/fs/mime_magic.h"
#include "platform/fs/path_parts.h"
#include "platform/fs/small_file.h"

#include <QFile>
#include <QMimeDatabase>

#include <sys/stat.h>

#include <cerrno>
#include <memory>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>

namespace platform {
namespace {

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
    const SmallFileRead read = readSmallRegularFile(path, bytesTheRulesRead(),
                                                    {.followLink = false, .keepAccessDate = true});
    // Only the first bytes are wanted, so a longer file is no failure.
    if (read.error != 0 && read.error != EFBIG)
        return std::nullopt;
    return QByteArray::fromStdString(read.contents);
}

// The database's record of each type asked for, made once: the database serialises its
// callers, and rows are built on many threads.
class Kinds {
public:
    const ItemKind &named(std::string_view name) {
        if (const ItemKind *kind = known(name))
            return *kind;
        return remember(name, QMimeDatabase().mimeTypeForName(QString::fromUtf8(
                                  name.data(), static_cast<qsizetype>(name.size()))));
    }

    const ItemKind &of(const QMimeType &type) {
        const std::string name = type.name().toStdString();
        if (const ItemKind *kind = known(name))
            return *kind;
        return remember(name, type);
    }

private:
    const ItemKind *known(std::string_view name) {
        std::shared_lock lock(m_mutex);
        const auto found = m_kinds.find(name);
        return found == m_kinds.end() ? nullptr : found->second.get();
    }

    const ItemKind &remember(std::string_view name, const QMimeType &type) {
        auto kind = std::make_unique<ItemKind>(
            ItemKind{std::string(name), type.comment().toStdString(), type.iconName().toStdString(),
                     type.genericIconName().toStdString()});
        std::unique_lock lock(m_mutex);
        auto [at, added] = m_kinds.try_emplace(std::string_view(kind->name), nullptr);
        if (added)
            at->second = std::move(kind);
        return *at->second;
    }

    std::shared_mutex m_mutex;
    // Keyed by the name each kind holds; kinds are never removed.
    std::unordered_map<std::string_view, std::unique_ptr<ItemKind>> m_kinds;
};

Kinds &kinds() {
    static Kinds instance;
    return instance;
}

} // namespace

const ItemKind &kindOfItem(const std::string &path, mode_t mode) {
    if (const char *kind = specialKindName(mode))
        return kinds().named(kind);
    const std::string name = splitPath(path).name;
    const std::vector<std::string_view> byName = mimeTypesForFileName(name);
    if (byName.size() == 1)
        return kinds().named(byName.front());
    // The name leaves the kind open: the contents decide, as the database would decide
    // them, which matches the name again only where several types claim it.
    const std::optional<QByteArray> bytes = firstBytes(path);
    if (!bytes)
        return kinds().named(byName.empty() ? "application/octet-stream" : byName.front());
    if (byName.empty())
        return kinds().named(mimeTypeForContents(
            std::string_view(bytes->constData(), static_cast<size_t>(bytes->size()))));
    return kinds().of(QMimeDatabase().mimeTypeForFileNameAndData(
        QFile::decodeName(QByteArray::fromStdString(name)), *bytes));
}

} // namespace platform
