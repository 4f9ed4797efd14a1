#pragma once

// The freedesktop `.hidden` list of a folder: one base name per line, UTF-8, LF line
// ends, names matched byte for byte (GIO-based file managers and Dolphin honour it).

#include <sys/stat.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::hidden_list {

/// The longest list read, for display and for editing alike, so that a name is never
/// shown visible and then written visible from a part of the list.
inline constexpr size_t listSizeLimit = 1 << 20;

/// Whether `folder`'s `.hidden` file has a line equal to `name`, for display: only the
/// first `listSizeLimit` bytes are read, and a list that is missing, unreadable, a link
/// or no regular file lists nothing.
bool isListed(const std::string &folder, std::string_view name);

/// An edit of one folder's list, read and checked but not yet written.
class ListEdit {
public:
    /// Writes the edit: the file is rewritten through a temporary file in the same folder
    /// and a rename, every other line kept byte for byte (a CR before the LF, names with
    /// spaces, duplicates, a last line without its LF) and the file's mode kept. Nothing
    /// is written when the list already said what was asked, so a folder without the
    /// file keeps it absent when a name is made visible. Throws a POSIX platform::Error
    /// when the list cannot be replaced.
    void apply() const;

private:
    friend ListEdit prepareListing(const std::string &, const std::string &, bool);
    ListEdit() = default;

    std::string m_folder;
    /// The new contents; absent when nothing is to be written.
    std::optional<std::string> m_contents;
    /// The old list's owner, group and mode; absent when there was none.
    std::optional<struct stat> m_oldStatus;
};

/// Reads `folder`'s `.hidden` file and makes the edit that adds `name` to it, or removes
/// every line equal to it. Throws a POSIX platform::Error, having written nothing, when
/// the list cannot be read (anything but its absence; one that is a link or no regular
/// file is refused), is longer than `listSizeLimit` (EFBIG), or when `name` cannot be
/// one line (EINVAL: empty, or holding an LF or "/").
ListEdit prepareListing(const std::string &folder, const std::string &name, bool listed);

} // namespace platform::hidden_list
