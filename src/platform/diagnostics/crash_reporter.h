#pragma once

// A crash handler of our own: once started, a fatal signal (SEGV, BUS, ILL, FPE, ABRT)
// writes a report with the identifier, the signal and a backtrace into
// "<Application Support>/<bundle id>/crashes/", then the signal is raised again with
// its default action, so the process still dies by it.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

/// Whether `identifier` is 32 lowercase hexadecimal digits.
constexpr bool isCrashReportingIdentifier(std::string_view identifier) {
    if (identifier.size() != 32)
        return false;
    for (char c : identifier)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

class CrashReporter {
public:
    /// The one process-wide manager. Main thread only.
    static CrashReporter &shared();

    /// The folder reports go to; empty when there is no Application Support folder.
    static std::optional<std::filesystem::path> reportsFolder();

    /// Takes the identifier reports are filed under. A malformed identifier is
    /// refused (false) and leaves the manager as it was. No effect once started.
    bool configure(std::string_view identifier);
    /// Names this run's report file, removes empty reports earlier runs left, and
    /// installs the handlers; the file itself is made only when a report is written.
    /// Refused (false, logged) when unconfigured or when the folder cannot be made or
    /// written; a second start keeps the first one's file name and answers true.
    bool start();
    bool isStarted() const { return m_started; }

    CrashReporter(const CrashReporter &) = delete;
    CrashReporter &operator=(const CrashReporter &) = delete;

private:
    CrashReporter() = default;

    std::string m_identifier;
    bool m_started = false;
};

} // namespace platform
