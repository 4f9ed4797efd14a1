#pragma once

// The logging facility: destinations with a minimum severity each, enabled as one
// list. Calls go through the QLOG_* macros, which capture the call site and format
// nothing unless some destination takes the severity.

#include <fmt/format.h>
#include <spdlog/sinks/sink.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace platform::log {

enum class Severity { Verbose, Debug, Info, Warning, Error };

struct Destination {
    std::shared_ptr<spdlog::sinks::sink> sink;
    Severity minimum;
};

/// Standard error, each entry in the system log's shape and with its call site.
Destination consoleDestination(Severity minimum);
/// One file per day in `folder`, where today's and those of the `daysKept` - 1 days
/// before it are kept: older ones go at once, and at each midnight after. Opens today's
/// file at once, making missing folders; throws when it cannot.
Destination rotatingFileDestination(const std::filesystem::path &folder, Severity minimum,
                                    int daysKept);

/// Replaces the enabled destinations; an empty list turns logging off.
void enable(std::vector<Destination> destinations);
/// Whether any enabled destination takes `severity`. Thread-safe.
bool isEnabled(Severity severity);
/// Hands one entry to every destination that takes it. Thread-safe.
void write(Severity severity, const char *file, int line, const char *function,
           const std::string &text);

/// The system log (syslog and standard error); `text` is a value, never a format.
void systemLog(const std::string &text);

} // namespace platform::log

#define QLOG_AT(severity, ...) QLOG_AT_FUNCTION(severity, __func__, __VA_ARGS__)

/// An entry that names `function` as its caller: for code that runs on behalf of a
/// function that has long returned, such as a closure it made.
#define QLOG_AT_FUNCTION(severity, function, ...)                                                  \
    do {                                                                                           \
        if (::platform::log::isEnabled(severity))                                                  \
            ::platform::log::write(severity, __FILE__, __LINE__, function,                         \
                                   ::fmt::format(__VA_ARGS__));                                    \
    } while (false)

#define QLOG_VERBOSE(...) QLOG_AT(::platform::log::Severity::Verbose, __VA_ARGS__)
#define QLOG_DEBUG(...) QLOG_AT(::platform::log::Severity::Debug, __VA_ARGS__)
#define QLOG_INFO(...) QLOG_AT(::platform::log::Severity::Info, __VA_ARGS__)
#define QLOG_WARNING(...) QLOG_AT(::platform::log::Severity::Warning, __VA_ARGS__)
#define QLOG_ERROR(...) QLOG_AT(::platform::log::Severity::Error, __VA_ARGS__)
/// A trace entry on the debug channel: the call site and no text.
#define QLOG_TRACE() QLOG_AT(::platform::log::Severity::Debug, "")
