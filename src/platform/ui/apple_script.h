#pragma once

// The one script statement the program sends: asking the file manager to show its
// properties window for one file or folder.

#include <optional>
#include <string>
#include <utility>

namespace platform {

class AppleScript {
public:
    /// Compiles `source`. Only `tell application "Finder" to open information window of
    /// file (POSIX file "<literal>")` (or `of folder (...)`) compiles, with the string literal
    /// read back by the script's escaping rules (\\ for a backslash, \" for a quote; any
    /// other backslash escape or an unterminated literal does not compile); any other text,
    /// trailing text included, gives nothing.
    static std::optional<AppleScript> compile(const std::string &source);

    /// The path the literal names.
    const std::string &path() const { return m_path; }

    /// Runs it: org.freedesktop.FileManager1.ShowItemProperties([file URI], "") on the session
    /// bus. Nothing on success, else the error information (the D-Bus error name and message,
    /// or "no session bus").
    std::optional<std::string> executeAndReturnError() const;

private:
    explicit AppleScript(std::string path) : m_path(std::move(path)) {}

    std::string m_path;
};

} // namespace platform
