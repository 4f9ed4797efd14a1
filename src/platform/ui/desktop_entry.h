#pragma once

// Applications as the desktop lists them: desktop entries in the XDG applications
// folders, and the command line an entry gives for opening one file.

#include <optional>
#include <string>
#include <vector>

namespace platform {

class DesktopEntry {
public:
    /// The application entry with desktop-file id `id` ("org.gnome.TextEditor" or
    /// "org.gnome.TextEditor.desktop"): the first file of that name in
    /// $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS' applications folders.
    /// Nothing when there is none, or the first one found is hidden, no application or
    /// has no Exec line.
    static std::optional<DesktopEntry> find(const std::string &id);
    /// Reads the entry in `file`; nothing as for find.
    static std::optional<DesktopEntry> read(const std::string &file);

    const std::string &file() const { return m_file; }

    /// The Exec line's words with its field codes filled in for opening `path`: the file's
    /// path or URI takes the place of a file or URL code as one word, whatever it holds; a
    /// line without such a code gets the path as its last word. Inside a quoted word
    /// (`sh -c "view %f"`) a value goes in single-quoted for a shell, so that no byte of
    /// it is read as shell syntax. Nothing when the line's quoting is broken, it names no
    /// program, or a code in a quoted word stands where a shell would not read a quoted
    /// value as plain text (inside quotes, after a backslash or "$", in a comment).
    std::optional<std::vector<std::string>> commandForOpening(const std::string &path) const;

private:
    DesktopEntry() = default;

    std::string m_file;
    std::string m_exec;
    std::string m_name;
    std::string m_icon;
};

} // namespace platform
