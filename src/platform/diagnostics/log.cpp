/*
 * Hands log entries to the sinks of one process-wide spdlog logger. `enable` builds a logger from
 * the destinations and swaps it in under a mutex, along with an atomic threshold that lets
 * `isEnabled` turn an entry away without locking. `write` copies the logger pointer and logs
 * outside the lock, where each sink's own level has the last word. `systemLog` bypasses all of
 * this.
 */
#include "platform/diagnostics/log.h"

#include <spdlog/logger.h>
#include <spdlog/pattern_formatter.h>
#include <spdlog/sinks/daily_file_sink.h>
#include <spdlog/sinks/stdout_sinks.h>

#include <syslog.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>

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
    return spdlog::level::err;
}

// The lowest severity any destination takes; above Error means logging is off.
std::atomic<int> g_threshold{static_cast<int>(Severity::Error) + 1};
// Guards `g_logger`, and keeps two concurrent `enable` calls from pairing one's logger with the
// other's threshold.
std::mutex g_mutex;
std::shared_ptr<spdlog::logger> g_logger;

constexpr const char *kEntryPattern = "%Y-%m-%d %H:%M:%S.%e quorvel[%P:%t] [%l] %s:%# %!: %v";

// The daily sink names each day's file "quorvel_YYYY-MM-DD.log" by the local date.
constexpr std::string_view kFilePrefix = "quorvel_";
constexpr std::string_view kFileSuffix = ".log";

std::optional<std::chrono::sys_days> dayOfFile(std::string_view name) {
    constexpr std::string_view shape = "0000-00-00";
    // The exact length, 8 + 10 + 4 = 22 characters, is checked first so that the slices below stay
    // inside the name.
    if (name.size() != kFilePrefix.size() + shape.size() + kFileSuffix.size() ||
        !name.starts_with(kFilePrefix) || !name.ends_with(kFileSuffix))
        return std::nullopt;
    const std::string_view date = name.substr(kFilePrefix.size(), shape.size());
    for (size_t i = 0; i < shape.size(); ++i)
        if (shape[i] == '-' ? date[i] != '-' : (date[i] < '0' || date[i] > '9'))
            return std::nullopt;
    const auto number = [date](size_t from, size_t length) {
        unsigned value = 0;
        for (const char digit : date.substr(from, length))
            value = value * 10 + static_cast<unsigned>(digit - '0');
        return value;
    };
    const std::chrono::year_month_day day{std::chrono::year(static_cast<int>(number(0, 4))),
                                          std::chrono::month(number(5, 2)),
                                          std::chrono::day(number(8, 2))};
    // Digits in the right places are not yet a date: "quorvel_2024-02-30.log" gets this far and is
    // turned away here.
    if (!day.ok())
        return std::nullopt;
    return std::chrono::sys_days(day);
}

// The local calendar date held as a sys_days, so that it compares directly with the local dates in
// file names; the UTC day can differ from it.
std::chrono::sys_days localToday() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    return std::chrono::sys_days(std::chrono::year(local.tm_year + 1900) /
                                 std::chrono::month(static_cast<unsigned>(local.tm_mon + 1)) /
                                 std::chrono::day(static_cast<unsigned>(local.tm_mday)));
}

// The sink removes old files only at a midnight it lives through, and only along an
// unbroken run of days; what a pause between runs left past its keep time goes here.
// Best effort: a file that cannot go is no reason to log nothing.
void removeFilesOlderThan(const std::filesystem::path &folder, int daysKept) {
    // Today is one of the kept days: on 10 March with 3 days kept, the file of the 8th stays and
    // that of the 7th goes.
    const std::chrono::sys_days oldestKept = localToday() - std::chrono::days(daysKept - 1);
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::optional<std::chrono::sys_days> day =
            dayOfFile(entry->path().filename().string());
        std::error_code ignored;
        // The status is that of the entry itself, so a link or folder with a matching name stays,
        // as does an entry whose status cannot be read.
        if (day && *day < oldestKept &&
            entry->symlink_status(ignored).type() == std::filesystem::file_type::regular)
            std::filesystem::remove(entry->path(), ignored);
    }
}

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
    // Runs after the sink's constructor, which throws when today's file cannot be opened, so a
    // failed setup does not reach the removal.
    removeFilesOlderThan(folder, daysKept);
    return {std::move(sink), minimum};
}

// The logger is built before the lock is taken, so writers wait for the swap alone. With minimums
// Debug and Warning the threshold becomes 1: an Info entry passes `isEnabled` but only the first
// sink takes it. An empty list leaves 5, above Error's 4.
void enable(std::vector<Destination> destinations) {
    int threshold = static_cast<int>(Severity::Error) + 1;
    std::vector<spdlog::sink_ptr> sinks;
    for (auto &destination : destinations) {
        destination.sink->set_level(toSpdlog(destination.minimum));
        threshold = std::min(threshold, static_cast<int>(destination.minimum));
        sinks.push_back(destination.sink);
    }
    auto logger = std::make_shared<spdlog::logger>("quorvel", sinks.begin(), sinks.end());
    // The sinks do the filtering; at its default level, info, the logger would drop lower entries
    // before asking them.
    logger->set_level(spdlog::level::trace);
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
        // The copied pointer keeps the logger and its sinks alive if `enable` replaces them during
        // the call. It is null until the first `enable`.
        std::lock_guard lock(g_mutex);
        logger = g_logger;
    }
    if (logger)
        logger->log(spdlog::source_loc{file, line, function}, toSpdlog(severity), text);
}

// Needs no `enable`, so it also works before logging is set up or while it is off.
void systemLog(const std::string &text) {
    syslog(LOG_USER | LOG_ERR, "%s", text.c_str());
    std::fprintf(stderr, "%s\n", text.c_str());
}

} // namespace platform::log
