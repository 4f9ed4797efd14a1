/*
 * Checks which messages reach a log destination and that the arguments of dropped ones are not
 * evaluated. LogCapture collects the entries, and a counting helper shows whether the logging
 * macros touched their arguments.
 */
#include "platform/diagnostics/log.h"
#include "support/log_capture.h"

#include <gtest/gtest.h>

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
    // Two of the five calls are at Warning or above, so just those two arguments were evaluated.
    EXPECT_EQ(evaluations, 2);

    const auto entries = capture.entries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].severity, Severity::Warning);
    EXPECT_EQ(entries[0].text, "w text");
    EXPECT_EQ(entries[1].severity, Severity::Error);
}

TEST(Log, NoDestinationsMeansLoggingIsOff) {
    // With an empty list of destinations even Error has no taker, so its argument must stay
    // unevaluated.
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
    // The braces arrive as an argument and come out unchanged; in the format itself, {} and {0}
    // would be read as placeholders.
    QLOG_INFO("file={}", braces);
    EXPECT_EQ(capture.texts(Severity::Info), std::vector<std::string>{"file=" + braces});
}
