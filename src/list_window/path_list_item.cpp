#include "list_window/path_list_item.h"

#include "platform/diagnostics/log.h"
#include "platform/fs/file_manager.h"
#include "platform/fs/resource_values.h"
#include "platform/fs/walk_helper_pool.h"
#include "platform/ui/workspace_icon.h"
#include "utilities/default_basic_attributes.h"
#include "utilities/file_system.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>

namespace {

std::vector<std::string> entryNamesOf(const Path &folder) {
    try {
        return platform::file_manager::contentsOfDirectory(folder.fsPath());
    } catch (const platform::Error &) {
        return {};
    }
}

} // namespace

PathListItem::PathListItem(const Path &path)
    : m_fileSystem(path.fileSystem), m_encodedUrl(path.url.toEncoded().toStdString()) {
    const FileSystem &fileSystem = *FileSystems::defaultFileSystem();
    // One no-follow snapshot gives the dates, the size, the type and the kind, which
    // names the icon too. Only a link is asked again where it leads.
    std::optional<platform::ResourceValues> values = platform::resourceValues(path.fsPath());
    const bool isLink = values && values->isSymbolicLink.value_or(false);
    const bool exists = values && (!isLink || fileSystem.exists(path));
    isExpandable =
        values && !isLink ? values->isDirectory.value_or(false) : fileSystem.isDirectory(path);
    icon = values ? platform::iconForKind(*values->kind, values->isDirectory.value_or(false))
                  : platform::Image({}, {}, platform::Image::Fallback::File);
    std::optional<DefaultBasicAttributes> view;
    if (exists) {
        view.emplace(path, std::move(*values));
        creationDate = view->creationDate();
        lastModifiedDate = view->lastModifiedDate();
    }
    if (!isExpandable)
        byteCount = (view ? view->totalSize() : FileSize::undetermined()).actual;
    const Path parent = path.parent();
    fullPath = fileSystem.volumeName(path).value_or("") + parent.description();
    if (isExpandable) {
        m_entries = std::make_unique<Entries>();
        m_entries->names = entryNamesOf(path);
        childCount = static_cast<int>(m_entries->names.size());
        m_entries->children.resize(m_entries->names.size());
        m_entries->isFolder.assign(m_entries->names.size(), -1);
    }
}

std::string PathListItem::name() const {
    const Path path = source();
    std::string name = path.name();
    // The root folder has no name of its own; its path is what a user knows it by.
    if (const std::string fsPath = path.fsPath();
        name.empty() && !fsPath.empty() && fsPath.find_first_not_of('/') == std::string::npos)
        name = "/";
    return name;
}

Path PathListItem::source() const {
    return Path{m_fileSystem,
                QUrl::fromEncoded(QByteArray::fromRawData(
                    m_encodedUrl.data(), static_cast<qsizetype>(m_encodedUrl.size())))};
}

PathListItem &PathListItem::child(int index) {
    if (!m_entries)
        throw std::out_of_range("a file's row has no children");
    auto &slot = m_entries->children.at(static_cast<size_t>(index));
    if (!slot)
        slot = makeTimedPathListItem(source().child(m_entries->names[static_cast<size_t>(index)]));
    return *slot;
}

bool PathListItem::isChildExpandable(int index) {
    if (!m_entries)
        throw std::out_of_range("a file's row has no children");
    const auto slot = static_cast<size_t>(index);
    if (m_entries->children.at(slot))
        return m_entries->children[slot]->isExpandable;
    if (m_entries->isFolder[slot] < 0) {
        // On the bytes, without a URL per entry: a wide folder asks this of every entry.
        std::string &prefix = m_entries->folderPrefix;
        if (prefix.empty()) {
            prefix = source().fsPath();
            if (!prefix.ends_with('/'))
                prefix += '/';
        }
        m_entries->isFolder[slot] =
            platform::file_manager::isDirectory(prefix + m_entries->names[slot]);
    }
    return m_entries->isFolder[slot] != 0;
}

namespace {

// The path part of fully encoded URL text, as QUrl::path(QUrl::FullyEncoded) gives it:
// after the scheme and any authority, up to a query or fragment, whose marks such text
// holds escaped within the path.
std::string_view urlPathOf(std::string_view url) {
    const auto endOf = [&url](auto isEnd) {
        return static_cast<size_t>(std::find_if(url.begin(), url.end(), isEnd) - url.begin());
    };
    url.remove_prefix(std::min(url.find(':') + 1, url.size()));
    if (url.starts_with("//")) {
        url.remove_prefix(2);
        url.remove_prefix(endOf([](char c) { return c == '/' || c == '?' || c == '#'; }));
    }
    return url.substr(0, endOf([](char c) { return c == '?' || c == '#'; }));
}

} // namespace

RowSourceFinder::RowSourceFinder(const std::vector<Path> &paths) {
    for (const Path &path : paths)
        m_byUrlPath.emplace(std::string(urlPathOf(path.url.toEncoded().toStdString())), path);
}

const Path *RowSourceFinder::find(const PathListItem &row) const {
    const auto [begin, end] = m_byUrlPath.equal_range(urlPathOf(row.encodedUrl()));
    if (begin == end)
        return nullptr;
    const Path source = row.source();
    for (auto candidate = begin; candidate != end; ++candidate)
        if (candidate->second == source)
            return &candidate->second;
    return nullptr;
}

namespace {

void logBuildTime(const Path &path, std::chrono::steady_clock::time_point start) {
    const auto end = std::chrono::steady_clock::now();
    const double milliseconds =
        static_cast<double>(
            std::chrono::duration_cast<std::chrono::nanoseconds>(end - start).count()) /
        1000000.0;
    QLOG_DEBUG("Converting path to list item completed. path=[{}] time=[{}ms]", path, milliseconds);
}

} // namespace

std::unique_ptr<PathListItem> makeTimedPathListItem(const Path &path) {
    const auto start = std::chrono::steady_clock::now();
    auto item = std::make_unique<PathListItem>(path);
    logBuildTime(path, start);
    return item;
}

namespace {

// Rows are built in runs of this many, claimed in turn by the caller and the walk
// helpers: enough to keep the claims rare, few enough to spread a small batch.
constexpr size_t rowsPerClaim = 32;

// One batch shared with the helpers. A helper may start after the caller finished the
// batch alone; it then claims nothing, and touches neither the paths nor the rows.
struct RowBatch {
    RowBatch(const std::vector<Path> &batchPaths, std::vector<std::shared_ptr<PathListItem>> &built)
        : paths(batchPaths), rows(built),
          claims((batchPaths.size() + rowsPerClaim - 1) / rowsPerClaim) {}

    void build() {
        for (size_t claim; (claim = next.fetch_add(1)) < claims;) {
            const size_t end = std::min(paths.size(), (claim + 1) * rowsPerClaim);
            for (size_t at = claim * rowsPerClaim; at < end; ++at) {
                // The row and its count in one block.
                const auto start = std::chrono::steady_clock::now();
                rows[at] = std::make_shared<PathListItem>(paths[at]);
                logBuildTime(paths[at], start);
            }
            std::lock_guard lock(mutex);
            if (++finished == claims)
                allFinished.notify_all();
        }
    }

    void waitForAll() {
        std::unique_lock lock(mutex);
        allFinished.wait(lock, [this] { return finished == claims; });
    }

    const std::vector<Path> &paths;
    std::vector<std::shared_ptr<PathListItem>> &rows;
    const size_t claims;
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::condition_variable allFinished;
    size_t finished = 0;
};

} // namespace

std::vector<std::shared_ptr<PathListItem>> buildPathListItems(const std::vector<Path> &paths) {
    std::vector<std::shared_ptr<PathListItem>> rows(paths.size());
    auto batch = std::make_shared<RowBatch>(paths, rows);
    // Each row waits mostly on the file system, so the helpers share the batch with the
    // caller, which does it all itself when none is free.
    const size_t helpers = std::min<size_t>(batch->claims > 0 ? batch->claims - 1 : 0,
                                            platform::walk_helpers::mostThreads);
    for (size_t helper = 0; helper < helpers; ++helper)
        if (!platform::walk_helpers::run([batch] { batch->build(); }))
            break;
    batch->build();
    batch->waitForAll();
    return rows;
}
