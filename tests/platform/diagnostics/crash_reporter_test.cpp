/*
 * Exercises the crash reporter in forked children, since a crash ends the process and the
 * reporter's state is shared across it. inStartedChild configures and starts the reporter in the
 * child, then runs a body that crashes or ends; the parent waits and gets the wait status, and the
 * tests read the report files. The fixture sets XDG_DATA_HOME to a temporary directory before any
 * fork, so the child inherits it and both sides use the same folder. The identifier rules are
 * checked directly in the test process.
 */
#include "platform/diagnostics/crash_reporter.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

constexpr const char *kIdentifier = "0123456789abcdef0123456789abcdef";

// A page no access is allowed to, for a real fault (a null write would be caught by
// the undefined-behaviour sanitizer first).
void *g_protectedPage = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);

// Returns the full text of each entry in the folder. A folder that can't be opened yields an empty
// list instead of an exception, so an empty result alone does not show that the folder exists.
std::vector<std::string> reportsIn(const fs::path &folder) {
    std::vector<std::string> reports;
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(folder, error)) {
        std::ifstream in(entry.path());
        std::stringstream text;
        text << in.rdbuf();
        reports.push_back(text.str());
    }
    return reports;
}

/// Runs `body` in a forked child that first starts the reporter; answers the wait status.
template <typename Body> int inStartedChild(Body body) {
    pid_t child = fork();
    if (child == 0) {
        auto &reporter = platform::CrashReporter::shared();
        // A refused identifier must leave the configured one in place.
        if (!reporter.configure(kIdentifier) || reporter.configure("NOT-AN-IDENTIFIER") ||
            !reporter.start())
            _exit(90);
        body();
        // Reached only if body returns. _exit skips the exit handlers and stdio flush inherited
        // from the test process; 90 marks failed setup and 91 a body that did not end the child.
        _exit(91);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return status;
}

// Members initialise in declaration order: temp must exist before the variable and the folder path
// are derived from it.
class CrashReporterTest : public testing::Test {
protected:
    TempDir temp;
    ScopedEnv dataHome{"XDG_DATA_HOME", temp.path().string()};
    fs::path folder = temp / QUORVEL_BUNDLE_IDENTIFIER / "crashes";
};

} // namespace

TEST(CrashReportingIdentifier, OnlyThirtyTwoLowercaseHexDigits) {
    struct Case {
        const char *identifier;
        bool valid;
    };
    const Case cases[] = {
        {"0123456789abcdef0123456789abcdef", true},    {QUORVEL_CRASH_REPORTING_IDENTIFIER, true},
        {"0123456789ABCDEF0123456789ABCDEF", false},   {"0123456789abcdef0123456789abcde", false},
        {"0123456789abcdef0123456789abcdef0", false},  {"0123456789abcdeg0123456789abcdef", false},
        {"01234567-89ab-cdef-0123-456789abcd", false}, {"", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.identifier);
        EXPECT_EQ(platform::isCrashReportingIdentifier(c.identifier), c.valid);
    }
}

TEST_F(CrashReporterTest, StartWithoutIdentifierIsRefused) {
    pid_t child = fork();
    // Runs in a child so that the test process's own shared reporter stays untouched; the exit
    // code is 0 when start refuses.
    if (child == 0)
        _exit(platform::CrashReporter::shared().start() ? 1 : 0);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(CrashReporterTest, FatalSignalLeavesReportAndKillsBySignal) {
    struct Case {
        const char *name;
        int signal;
        void (*crash)();
        // Set only for the real fault; a signal sent with raise has no faulting address to
        // compare.
        bool reportsAddress = false;
    };
    const Case cases[] = {
        {"raised SIGSEGV", SIGSEGV, [] { raise(SIGSEGV); }},
        {"write to a protected page", SIGSEGV,
         [] { *static_cast<volatile char *>(g_protectedPage) = 1; }, true},
        {"abort", SIGABRT, [] { std::abort(); }},
        {"raised SIGBUS", SIGBUS, [] { raise(SIGBUS); }},
        {"raised SIGILL", SIGILL, [] { raise(SIGILL); }},
        {"raised SIGFPE", SIGFPE, [] { raise(SIGFPE); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so it is cleared each time to let the count below be exactly
        // one.
        fs::remove_all(folder);
        int status = inStartedChild(c.crash);
        // An ordinary exit fails here and prints the raw status, for example 23040 (90 * 256) when
        // setup failed.
        ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
        EXPECT_EQ(WTERMSIG(status), c.signal);
        auto reports = reportsIn(folder);
        ASSERT_EQ(reports.size(), 1u);
        const std::string &report = reports[0];
        // sigabbrev_np gives the name without its prefix, SEGV for SIGSEGV, so on Linux the line
        // reads "signal: 11 (SIGSEGV)".
        const std::string signalLine =
            "signal: " + std::to_string(c.signal) + " (SIG" + sigabbrev_np(c.signal) + ")\n";
        // Also shows that the refused second configure call did not replace the first identifier.
        EXPECT_NE(report.find(std::string("identifier: ") + kIdentifier), std::string::npos)
            << report;
        EXPECT_NE(report.find(signalLine), std::string::npos) << report;
        auto frames = report.find("backtrace:\n");
        ASSERT_NE(frames, std::string::npos) << report;
        // The heading is 11 characters long and something must follow it, so a report that ends
        // right after it fails.
        EXPECT_GT(report.size(), frames + std::string("backtrace:\n").size()) << report;
        if (c.reportsAddress) {
            std::ostringstream address;
            // The forked child inherits the mapping at the same address, so the parent's pointer
            // is the one the report must show.
            address << "address: " << g_protectedPage << "\n";
            EXPECT_NE(report.find(address.str()), std::string::npos) << report;
        }
    }
}

TEST_F(CrashReporterTest, RunsThatDoNotCrashLeaveNoReport) {
    struct Case {
        const char *name;
        void (*end)();
    };
    const Case cases[] = {
        {"normal exit", [] { std::exit(0); }},
        // The way a session's logout ends a program: no handler of ours runs.
        {"SIGTERM", [] { raise(SIGTERM); }},
        {"SIGKILL", [] { raise(SIGKILL); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        inStartedChild(c.end);
        // Shows that the reporter got as far as making its folder; without this, a missing folder
        // would also pass the next check.
        EXPECT_TRUE(fs::is_directory(folder));
        EXPECT_TRUE(reportsIn(folder).empty());
    }
}

TEST_F(CrashReporterTest, StartRemovesEmptyReportsOnly) {
    fs::create_directories(folder);
    // A stream opened and dropped at once leaves a zero-length file. notes.txt is empty too but
    // lacks the crash report name, so it must survive.
    std::ofstream(folder / "crash-20260101-000000-1.txt");
    std::ofstream(folder / "crash-20260101-000000-2.txt") << "a real report";
    std::ofstream(folder / "notes.txt");
    int status = inStartedChild([] { std::exit(0); });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_FALSE(fs::exists(folder / "crash-20260101-000000-1.txt"));
    EXPECT_TRUE(fs::exists(folder / "crash-20260101-000000-2.txt"));
    EXPECT_TRUE(fs::exists(folder / "notes.txt"));
}
