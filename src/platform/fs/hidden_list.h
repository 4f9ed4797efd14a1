#pragma once

// The freedesktop `.hidden` list of a folder: one base name per line, UTF-8, LF line
// ends, names matched byte for byte (GIO-based file managers and Dolphin honour it).

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::hidden_list {

/// The longest list this program rewrites: an edit reads the whole list into memory.
inline constexpr size_t listSizeLimit = 1 << 20;

/// Whether `folder`'s `.hidden` file has a line equal to `name`, for display. The whole
/// list is scanned, as GIO reads it, whatever its length; a list that is missing,
/// unreadable, a link or no regular file lists nothing, and one whose read fails part
/// way lists the names before the failure.
bool isListed(const std::string &folder, std::string_view name);

/// An edit of one folder's list, checked but not yet written.
class ListEdit {
public:
    /// Writes the edit: the list is read again and rewritten through a temporary file in
    /// the same folder and a rename, every other line kept byte for byte (a CR before
    /// the LF, names with spaces, duplicates, a last line without its LF) and the file's
    /// mode kept. Edits of one folder's list by this program, from any thread or
    /// process, run one at a time; a list that another writer changed between the read
    /// and the rename is read again and the edit made anew, and the list is read back
    /// after the rename, so the edit is never reported made when the list does not say
    /// it. Nothing is written when the list already says what was asked, so a folder
    /// without the file keeps it absent when a name is made visible. Throws a POSIX
    /// platform::Error when the list cannot be read or replaced (as prepareListing), or
    /// EAGAIN when it kept changing under the edit.
    void apply() const;

private:
    friend ListEdit prepareListing(const std::string &, const std::string &, bool);
    ListEdit() = default;

    std::string m_folder;
    /// Empty when the edit asks for nothing.
    std::string m_name;
    bool m_listed = false;
};

/// Checks that `folder`'s `.hidden` file can take the edit that adds `name` to it, or
/// removes every line equal to it, so that a refused edit is known before any other
/// value is written. Throws a POSIX platform::Error, having written nothing, when the
/// list cannot be read (anything but its absence; one that is a link or no regular
/// file is refused), is longer than `listSizeLimit` (EFBIG), when `name` cannot be one
/// line (EINVAL: empty, or holding an LF or "/"), or when it is to be added and the
/// folder has no item `name` (the errno of lstat).
ListEdit prepareListing(const std::string &folder, const std::string &name, bool listed);

} // namespace platform::hidden_list
