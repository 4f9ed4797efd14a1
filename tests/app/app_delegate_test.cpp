/*
 * Tests launching and terminating the application delegate: where log lines of each severity end
 * up, whether the message loop runs, and what happens when the log folders cannot be made. Each
 * test works in its own temporary folder, to which XDG_DATA_HOME and HOME point before the
 * delegate is built. To show that the loop is alive, a test sends it a list-window message and
 * waits until the logged refusal appears in the log files or on standard error.
 */
#include "app/app_delegate.h"

#include "app/app_messages.h"
#include "platform/diagnostics/log.h"
#include "support/temp_dir.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using platform::log::Severity;

namespace {

constexpr const char *kStartupText = "Application startup complete";
// Logged when the loop is asked to carry out a ShowListWindow command, so seeing it proves that a
// message passed through update() and on to its command.
constexpr const char *kRefusedText =
    "No command should be issued through the elm state machine. type=[ShowListWindow]";

// Everything the files in `folder` hold; empty when there is no such folder.
std::string contentsOfFiles(const fs::path &folder) {
    std::string text;
    // With an error code, a missing folder yields an empty range instead of an exception.
    std::error_code error;
    for (const auto &entry : fs::directory_iterator(folder, error))
        text += contentsOfFile(entry.path());
    return text;
}

bool contains(const std::string &text, const std::string &fragment) {
    return text.find(fragment) != std::string::npos;
}

// Sends standard error into a file that can be read while capturing.
class StderrCapture {
public:
    explicit StderrCapture(fs::path file) : m_file(std::move(file)) {
        // Pushes out text buffered so far, which belongs to the old target and not in the file.
        std::fflush(stderr);
        // A second descriptor for the original standard error; dup2 below replaces the first, and
        // the destructor needs this one to restore it.
        m_saved = dup(STDERR_FILENO);
        int fd = open(m_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~StderrCapture() {
        // Must come before the restore, or text still buffered would go to the original standard
        // error.
        std::fflush(stderr);
        dup2(m_saved, STDERR_FILENO);
        close(m_saved);
    }
    // A copy would restore and close the same saved descriptor a second time.
    StderrCapture(const StderrCapture &) = delete;
    StderrCapture &operator=(const StderrCapture &) = delete;

    std::string text() const {
        std::fflush(stderr);
        return contentsOfFile(m_file);
    }

private:
    fs::path m_file;
    int m_saved;
};

class AppDelegateTest : public testing::Test {
protected:
    // Removes the log destinations a launch has set up. The body runs before the members are
    // destroyed, so this happens while the temporary folder still exists.
    ~AppDelegateTest() override { platform::log::enable({}); }

    // Sends a message that the running loop answers with a refused command, and waits
    // until `logged` sees the refusal.
    bool loopAnswers(const std::function<std::string()> &logged) {
        delegate.eventLoop->accept(
            std::make_shared<const ListWindowMsg>(std::vector<Path>{}, true));
        // qWaitFor processes events while it waits; a plain sleep would keep the main thread from
        // running the loop's tasks.
        return QTest::qWaitFor([&] { return contains(logged(), kRefusedText); }, 5000);
    }

    // The order of these members matters: the folder must exist before the variables point into
    // it, and both variables must be set before the delegate is constructed.
    TempDir temp;
    ScopedEnv dataHome{"XDG_DATA_HOME", (temp / "data").string()};
    ScopedEnv home{"HOME", (temp / "home").string()};
    fs::path logs = temp / "data" / QUORVEL_BUNDLE_IDENTIFIER / "logs";
    AppDelegate delegate;
};

} // namespace

TEST_F(AppDelegateTest, IsTheSharedDelegateWhileItLives) {
    EXPECT_EQ(AppDelegate::shared, &delegate);
    {
        AppDelegate newer;
        EXPECT_EQ(AppDelegate::shared, &newer);
    }
    // Destroying the newer delegate leaves null; the older one does not become the shared delegate
    // again.
    EXPECT_EQ(AppDelegate::shared, nullptr);
}

TEST_F(AppDelegateTest, LaunchLogsToConsoleFullAndErrorByTheirSeverities) {
    struct Case {
        Severity severity;
        const char *text;
        bool console, full, error;
    };
    // Debug is the lowest severity here that reaches the console and the full log, while the error
    // log takes only the Error line.
    const Case cases[] = {
        {Severity::Verbose, "verbose probe", false, false, false},
        {Severity::Debug, "debug probe", true, true, false},
        {Severity::Info, kStartupText, true, true, false},
        {Severity::Warning, "warning probe", true, true, false},
        {Severity::Error, "error probe", true, true, true},
    };
    // Declared outside the block so that standard error is restored before the checks run.
    std::string console;
    {
        StderrCapture capture(temp / "stderr");
        delegate.applicationDidFinishLaunching();
        // The launch logs the startup text itself, so the probe loop skips it. Wrapping it in
        // std::string compares the characters and not the pointers.
        for (const auto &c : cases)
            if (c.text != std::string(kStartupText))
                QLOG_AT(c.severity, "{}", c.text);
        console = capture.text();
    }
    const std::string full = contentsOfFiles(logs / "full");
    const std::string error = contentsOfFiles(logs / "error");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(contains(console, c.text), c.console) << console;
        EXPECT_EQ(contains(full, c.text), c.full) << full;
        EXPECT_EQ(contains(error, c.text), c.error) << error;
    }
    delegate.applicationWillTerminate();
}

TEST_F(AppDelegateTest, LaunchStartsTheLoopAndOpensNoWindow) {
    delegate.applicationDidFinishLaunching();
    EXPECT_TRUE(loopAnswers([&] { return contentsOfFiles(logs / "full"); }));
    // Hidden top-level widgets are tolerated; only a visible one counts as an opened window.
    for (QWidget *widget : QApplication::topLevelWidgets())
        EXPECT_FALSE(widget->isVisible()) << widget->metaObject()->className();
    delegate.applicationWillTerminate();
}

TEST_F(AppDelegateTest, UncreatableLogFolderLeavesTheConsoleAloneAndStillStartsTheLoop) {
    struct Case {
        const char *name;
        fs::path inTheWay;
    };
    // A regular file takes the place of a folder, once for the parent and once for the first
    // folder inside it.
    const Case cases[] = {
        {"a file where \"logs\" should be", logs},
        {"a file where \"full\" should be", logs / "full"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // After the first case "logs" is a file, so the second could not create its parent folder
        // without this cleanup.
        fs::remove_all(temp / "data");
        fs::create_directories(c.inTheWay.parent_path());
        std::ofstream(c.inTheWay) << "in the way";
        AppDelegate launched;
        // Capturing has to begin before the launch, which is when the folder error is logged.
        StderrCapture capture(temp / "stderr");
        launched.applicationDidFinishLaunching();
        launched.eventLoop->accept(
            std::make_shared<const ListWindowMsg>(std::vector<Path>{}, true));
        // Read from standard error, because no log file exists to hold the refusal here.
        EXPECT_TRUE(QTest::qWaitFor([&] { return contains(capture.text(), kRefusedText); }, 5000));
        const std::string console = capture.text();
        EXPECT_TRUE(contains(console, "[ERROR] unable to create log directories. Error "
                                      "Domain=NSPOSIXErrorDomain Code="))
            << console;
        EXPECT_TRUE(contains(console, kStartupText)) << console;
        // The "error" folder is not tried once "full" failed, and no file destination runs.
        EXPECT_FALSE(fs::exists(logs / "error"));
        // The launch must neither delete nor replace the file it found.
        EXPECT_TRUE(fs::is_regular_file(c.inTheWay));
        launched.applicationWillTerminate();
    }
}

TEST_F(AppDelegateTest, TerminateAfterLaunchStopsTheLoop) {
    delegate.applicationDidFinishLaunching();
    // The running pipeline holds the loop; stopping it lets go.
    EXPECT_GT(delegate.eventLoop.use_count(), 1);
    delegate.applicationWillTerminate();
    // Polled with events running, so the release need not be finished when the terminate call
    // returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return delegate.eventLoop.use_count() == 1; }, 5000));
}

TEST_F(AppDelegateTest, TerminateBeforeLaunchWritesItsTraceOnly) {
    // Room for more than one entry, so an unexpected second one would show up in the count.
    auto sink = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
    platform::log::enable({{sink, Severity::Verbose}});
    delegate.applicationWillTerminate();
    const auto entries = sink->last_raw();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].level, spdlog::level::debug);
    // The trace carries no text; its function name, file and line say where it came from.
    EXPECT_EQ(entries[0].payload.size(), 0u);
    EXPECT_STREQ(entries[0].source.funcname, "applicationWillTerminate");
    EXPECT_TRUE(contains(entries[0].source.filename, "app_delegate.cpp"));
    EXPECT_GT(entries[0].source.line, 0);
    // Only the delegate's own reference exists, as no pipeline was started.
    EXPECT_EQ(delegate.eventLoop.use_count(), 1);
}
