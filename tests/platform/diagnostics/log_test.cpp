/*
 * Checks which log calls reach a destination, that suppressed calls do no work, and which daily
 * files a new rotating destination removes from its folder. Log calls go through macros into a
 * `LogCapture`, whose entries are then compared, while a counter passed by reference shows whether
 * a macro evaluated its arguments. The file test fills a scratch folder with dated names and
 * compares what is left after the destination is made.
 */
#include "platform/diagnostics/log.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <set>
#include <string>

using platform::log::Severity;

namespace {
std::string counted(int &evaluations) {
    ++evaluations;
    return "text";
}
} // namespace

TEST(Log, DestinationTakesItsMinimumAndAboveAndNothingIsFormattedBelow) {
    LogCapture capture(Severity::Warning);
    int evaluations = 0;
    QLOG_VERBOSE("v {}", counted(evaluations));
    QLOG_DEBUG("d {}", counted(evaluations));
    QLOG_INFO("i {}", counted(evaluations));
    EXPECT_EQ(evaluations, 0);
    QLOG_WARNING("w {}", counted(evaluations));
    QLOG_ERROR("e {}", counted(evaluations));
    EXPECT_EQ(evaluations, 2);

    const auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].severity, Severity::Warning);
    EXPECT_EQ(entries[0].text, "w text");
    EXPECT_EQ(entries[1].severity, Severity::Error);
}

TEST(Log, NoDestinationsMeansLoggingIsOff) {
    platform::log::enable({});
    for (auto severity : {Severity::Verbose, Severity::Info, Severity::Error})
        EXPECT_FALSE(platform::log::isEnabled(severity));
    int evaluations = 0;
    QLOG_ERROR("{}", counted(evaluations));
    EXPECT_EQ(evaluations, 0);
}

TEST(Log, RuntimeTextIsAValueNeverAFormat) {
    LogCapture capture;
    const std::string braces = "name with {} and {0} braces";
    QLOG_INFO("file={}", braces);
    EXPECT_EQ(capture.texts(Severity::Info), std::vector<std::string>{"file=" + braces});
}

namespace {
std::string logFileOfDaysAgo(int days) {
    std::time_t day = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&day, &local);
    // Noon, so that stepping whole days never meets a change of the clock.
    local.tm_hour = 12;
    // The day may fall to zero or below here, and `mktime` carries it into earlier months: 3 March
    // less 5 days is day -2, which becomes 26 February in a common year.
    local.tm_mday -= days;
    local.tm_isdst = -1;
    day = std::mktime(&local);
    ::localtime_r(&day, &local);
    char name[64];
    std::snprintf(name, sizeof name, "quorvel_%04d-%02d-%02d.log", local.tm_year + 1900,
                  local.tm_mon + 1, local.tm_mday);
    return name;
}
} // namespace

// A run that starts after a pause finds the files of days past their keep time, which
// the daily files themselves only remove at a midnight inside a running process.
TEST(LogFiles, StartingRemovesTheDaysPastTheirKeepTime) {
    for (const int daysKept : {3, 14}) {
        SCOPED_TRACE(daysKept);
        TempDir dir;
        // Today's file is expected though the test does not make it, so the destination has to.
        // The impossible 30 February has the shape of a daily name but names no day, so it must
        // stay.
        std::set<std::string> expected{logFileOfDaysAgo(0), "notes.txt", "quorvel_2026-02-30.log",
                                       "quorvel_old.log"};
        for (const char *other : {"notes.txt", "quorvel_2026-02-30.log", "quorvel_old.log"})
            dir.file(other, "not a day's log");
        for (int age = 1; age <= 40; ++age) {
            // A gap, as days without a run leave.
            if (age == daysKept + 2)
                continue;
            dir.file(logFileOfDaysAgo(age), "old");
            // Today counts as one of the days kept: with 3, ages 0, 1 and 2 stay, and age 3 is the
            // first to go.
            if (age < daysKept)
                expected.insert(logFileOfDaysAgo(age));
        }

        platform::log::rotatingFileDestination(dir.path(), Severity::Debug, daysKept);

        std::set<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(dir.path()))
            names.insert(entry.path().filename().string());
        EXPECT_EQ(names, expected);
    }
}
