/*
 * Gathers what is shown of one item into a single snapshot. One statx call gives kind, dates and
 * sizes; the name and its folder decide hidden and package; extended attributes add tags, the
 * alias flag and the resource fork's size. A cheap test for any attributes comes first and gates
 * all those reads. The type lookup comes last and reuses the mode already read.
 */
#include "platform/fs/resource_values.h"

#include "platform/fs/extended_attributes.h"
#include "platform/fs/finder_info.h"
#include "platform/fs/hidden_list.h"
#include "platform/fs/mime_type.h"
#include "platform/fs/path_parts.h"
#include "platform/fs/statx_date.h"
#include "platform/fs/tag_names.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <string_view>

namespace platform {
namespace {

// Extensions the platform treats as bundles.
constexpr std::array<std::string_view, 17> bundleExtensions{
    "app",        "appex", "bundle",  "component", "framework", "kext",
    "mdimporter", "mpkg",  "pkg",     "plugin",    "prefpane",  "qlgenerator",
    "rtfd",       "saver", "service", "wdgt",      "xpc"};

// The snapshot describes the item itself, a final link included.
constexpr auto ownAttribute = extended_attributes::FinalLink::notFollowed;

// A path with a NUL inside would be cut there by c_str(), and the values would describe another
// item.
bool hasNul(const std::string &text) {
    return text.find('\0') != std::string::npos;
}

bool hasBundleExtension(std::string_view name) {
    const size_t dot = name.rfind('.');
    // A leading dot marks a hidden name, not an extension: ".app" is no bundle, while "Notes.APP"
    // is, after lowering to "app".
    if (dot == std::string_view::npos || dot == 0)
        return false;
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(bundleExtensions.begin(), bundleExtensions.end(), extension) !=
           bundleExtensions.end();
}

// The XDG tags come first, then the Finder tags not yet present: "red, work" and "work, home" give
// "red, work, home".
std::vector<std::string> tagNamesOf(const std::string &path) {
    std::vector<std::string> names;
    if (auto text = extended_attributes::value(path, XdgTagsAttributeName, ownAttribute))
        names = xdgTagNames(std::string_view(text->constData(), text->size()));
    if (auto list = extended_attributes::value(path, FinderTagListAttributeName, ownAttribute)) {
        for (std::string &name :
             finderTagListNames(std::string_view(list->constData(), list->size())))
            if (std::find(names.begin(), names.end(), name) == names.end())
                names.push_back(std::move(name));
    }
    return names;
}

} // namespace

std::optional<ResourceValues> resourceValues(const std::string &path) {
    struct statx status {};
    if (path.empty() || hasNul(path) ||
        ::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
                STATX_BASIC_STATS | STATX_BTIME, &status) != 0)
        return std::nullopt;

    ResourceValues values;
    const mode_t mode = status.stx_mode;
    const PathParts parts = splitPath(path);
    // A view into `parts`, which must therefore outlive it.
    const std::string_view name = parts.name;
    // Most items have no extended attributes: one listing then stands for every read.
    const bool hasAttributes = extended_attributes::mayHaveAny(path, ownAttribute);
    const auto finderInfo =
        hasAttributes ? extended_attributes::value(path, finder_info::attributeName, ownAttribute)
                      : std::nullopt;

    values.isDirectory = S_ISDIR(mode);
    values.isSymbolicLink = S_ISLNK(mode);
    values.isRegularFile = S_ISREG(mode);
    // The root has an empty name, so no hidden list is asked about it.
    values.isHidden =
        name.starts_with('.') || (!name.empty() && hidden_list::isListed(parts.folder, name));
    // The mode is the item's own, so a symlink named "X.app" is not a package.
    values.isPackage = S_ISDIR(mode) && hasBundleExtension(name);
    values.isAliasFile = finderInfo && finder_info::hasFlag(*finderInfo, finder_info::isAliasFlag);
    values.tagNames = hasAttributes ? tagNamesOf(path) : std::vector<std::string>();

    // The mask tells which fields the file system filled in; a date it lacks stays unset instead
    // of showing as the epoch.
    if (status.stx_mask & STATX_BTIME)
        values.creationDate = dateOf(status.stx_btime);
    if (status.stx_mask & STATX_MTIME)
        values.contentModificationDate = dateOf(status.stx_mtime);
    if (status.stx_mask & STATX_ATIME)
        values.contentAccessDate = dateOf(status.stx_atime);

    // Folders keep all four sizes unset, which differs from a size of 0.
    if (!S_ISDIR(mode)) {
        const std::int64_t forkSize =
            S_ISREG(mode) && hasAttributes
                ? extended_attributes::valueSize(path, resourceForkAttribute, ownAttribute)
                      .value_or(0)
                : 0;
        // The total adds the resource fork to the data: 1000 bytes with a fork of 200 give 1200.
        if (status.stx_mask & STATX_SIZE) {
            values.fileSize = static_cast<std::int64_t>(status.stx_size);
            values.totalFileSize = *values.fileSize + forkSize;
        }
        if (status.stx_mask & STATX_BLOCKS) {
            // stx_blocks counts units of 512 bytes whatever the file system's block size: 8 blocks
            // are 4096 bytes. The fork is added by its length, not rounded up to blocks.
            values.fileAllocatedSize = static_cast<std::int64_t>(status.stx_blocks) * 512;
            values.totalFileAllocatedSize = *values.fileAllocatedSize + forkSize;
        }
    }

    // Points at the process-wide record of the type, which is never removed, so copies of the
    // snapshot can share it.
    values.kind = &kindOfItem(path, mode);
    return values;
}

} // namespace platform
