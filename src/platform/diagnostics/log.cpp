/*
 * Routes log entries through one shared spdlog logger, whose sinks each apply their own minimum
 * severity. Destinations are built first and then handed to enable(), which assembles a new logger
 * and swaps it in along with the lowest severity accepted. The logging macros ask isEnabled()
 * before they format, then pass the finished text to write(). Until enable() has run, the
 * threshold rejects each severity and write() finds no logger. systemLog() bypasses all of this
 * state.
 */
#include "platform/diagnostics/log.h"

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/daily_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <syslog.h>

#include <atomic>
#include <cstdio>
#include <mutex>

namespace platform::log {
namespace {

spdlog::level::level_enum toSpdlog(Severity severity) {
    switch (severity) {
    case Severity::Verbose: return spdlog::level::trace;
    case Severity::Debug: return spdlog::level::debug;
    case Severity::Info: return spdlog::level::info;
    case Severity::Warning: return spdlog::level::warn;
    case Severity::Error: return spdlog::level::err;
    }
    // Reached only by a number cast to Severity that matches no enumerator; it is logged as an
    // error.
    return spdlog::level::err;
}

// The lowest severity any destination takes; above Error means logging is off.
std::atomic<int> g_threshold{static_cast<int>(Severity::Error) + 1};
// Guards g_logger; the threshold is atomic so that isEnabled() needs no lock.
std::mutex g_mutex;
std::shared_ptr<spdlog::logger> g_logger;

constexpr const char *kEntryPattern = "%Y-%m-%d %H:%M:%S.%e quorvel[%P:%t] [%l] %s:%# %!: %v";

} // namespace

Destination consoleDestination(Severity minimum) {
    auto sink = std::make_shared<spdlog::sinks::stderr_sink_mt>();
    sink->set_pattern(kEntryPattern);
    return {std::move(sink), minimum};
}

Destination rotatingFileDestination(const std::filesystem::path &folder, Severity minimum,
                                    int daysKept) {
    // spdlog opens today's file here and the next day's on the first entry after
    // midnight; `max_files` removes the files beyond the kept days.
    auto sink = std::make_shared<spdlog::sinks::daily_file_sink_mt>(
        (folder / "quorvel.log").string(), 0, 0, false, static_cast<uint16_t>(daysKept));
    sink->set_pattern(kEntryPattern);
    return {std::move(sink), minimum};
}

void enable(std::vector<Destination> destinations) {
    // With minimums Info (2) and Warning (3) this falls from 5 to 2, so Debug (1) is refused
    // before formatting. With no destinations it stays at 5.
    int threshold = static_cast<int>(Severity::Error) + 1;
    std::vector<spdlog::sink_ptr> sinks;
    for (auto &destination : destinations) {
        destination.sink->set_level(toSpdlog(destination.minimum));
        threshold = std::min(threshold, static_cast<int>(destination.minimum));
        sinks.push_back(destination.sink);
    }
    auto logger = std::make_shared<spdlog::logger>("quorvel", sinks.begin(), sinks.end());
    // The logger lets everything through, leaving the choice to the levels set on the sinks above.
    logger->set_level(spdlog::level::trace);
    // Flushes after each entry, so the last ones before a crash are not left in a stdio buffer.
    logger->flush_on(spdlog::level::trace);
    std::lock_guard lock(g_mutex);
    g_logger = std::move(logger);
    g_threshold = threshold;
}

bool isEnabled(Severity severity) {
    return static_cast<int>(severity) >= g_threshold;
}

void write(Severity severity, const char *file, int line, const char *function,
           const std::string &text) {
    std::shared_ptr<spdlog::logger> logger;
    {
        // Holds the lock only to copy the pointer. The copy keeps this logger alive if enable()
        // replaces it meanwhile, and slow sinks do not block other callers here.
        std::lock_guard lock(g_mutex);
        logger = g_logger;
    }
    if (logger)
        logger->log(spdlog::source_loc{file, line, function}, toSpdlog(severity), text);
}

void systemLog(const std::string &text) {
    syslog(LOG_USER | LOG_ERR, "%s", text.c_str());
    std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace platform::log
