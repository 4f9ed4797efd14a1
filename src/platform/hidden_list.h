#pragma once

// The freedesktop `.hidden` list of a folder: one base name per line, UTF-8, LF line
// ends, names matched byte for byte (GIO-based file managers and Dolphin honour it).

#include <string>
#include <string_view>

namespace platform::hidden_list {

/// Whether `folder`'s `.hidden` file has a line equal to `name`, for display: only the
/// first MiB is read, and a list that is missing, unreadable, a link or no regular file
/// lists nothing.
bool isListed(const std::string &folder, std::string_view name);

/// Adds `name` to, or removes every line equal to it from, `folder`'s `.hidden` file.
/// Nothing is written when the list already says what is asked, so a folder without
/// the file keeps it absent when a name is made visible. Otherwise the file is rewritten
/// through a temporary file in the same folder and a rename, every other line kept byte
/// for byte (a CR before the LF, names with spaces, duplicates, a last line without its
/// LF). The file's mode is kept. Throws a POSIX platform::Error when the list cannot be
/// read (anything but its absence; one that is a link or no regular file is refused) or
/// replaced, or when `name` cannot be one line (EINVAL: empty, or holding an LF or "/").
void setListed(const std::string &folder, const std::string &name, bool listed);

} // namespace platform::hidden_list
