#include "platform/diagnostics/crash_reporter.h"

#include "platform/accounts/user_folders.h"
#include "platform/diagnostics/log.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <vector>

namespace platform {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr int kMaxFrames = 128;
// Large enough for backtrace() and the writes, so a stack overflow still reports.
constexpr size_t kAlternateStackSize = 64 * 1024;

// Read by the handler, so plain storage set before the handlers are installed. The
// report file is made only by the handler (open is async-signal-safe), so a run that
// ends without a crash, by a signal like SIGTERM included, leaves no empty report.
char g_identifier[33];
char g_reportPath[PATH_MAX];
std::atomic_flag g_handling = ATOMIC_FLAG_INIT;

// Only async-signal-safe calls from here on until installHandlers().
void writeAll(int fd, const char *data, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return;
        data += written;
        size -= static_cast<size_t>(written);
    }
}

void writeText(int fd, const char *text) {
    writeAll(fd, text, std::strlen(text));
}

void writeNumber(int fd, uintmax_t value, unsigned base) {
    char digits[32];
    size_t count = 0;
    do {
        digits[sizeof digits - ++count] = "0123456789abcdef"[value % base];
        value /= base;
    } while (value > 0);
    if (base == 16)
        writeText(fd, "0x");
    writeAll(fd, digits + sizeof digits - count, count);
}

const char *signalName(int signalNumber) {
    switch (signalNumber) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    }
    return "unknown";
}

void writeReport(int fd, int signalNumber, const siginfo_t *info) {
    writeText(fd, "Quorvel crash report\nidentifier: ");
    writeText(fd, g_identifier);
    writeText(fd, "\nprocess: ");
    writeNumber(fd, static_cast<uintmax_t>(getpid()), 10);
    writeText(fd, "\nsignal: ");
    writeNumber(fd, static_cast<uintmax_t>(signalNumber), 10);
    writeText(fd, " (");
    writeText(fd, signalName(signalNumber));
    writeText(fd, ")\n");
    if (signalNumber != SIGABRT && info && info->si_code > 0) {
        // A fault the hardware raised: where it happened.
        writeText(fd, "address: ");
        writeNumber(fd, reinterpret_cast<uintptr_t>(info->si_addr), 16);
        writeText(fd, "\n");
    }
    writeText(fd, "backtrace:\n");
    void *frames[kMaxFrames];
    int count = backtrace(frames, kMaxFrames);
    backtrace_symbols_fd(frames, count, fd);
    fsync(fd);
}

void handleFatalSignal(int signalNumber, siginfo_t *info, void *) {
    // A second thread faulting meanwhile waits for the first one to end the process.
    if (g_handling.test_and_set()) {
        for (;;)
            pause();
    }
    int fd = ::open(g_reportPath, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        writeReport(fd, signalNumber, info);
        ::close(fd);
    }
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    sigaction(signalNumber, &defaultAction, nullptr);
    // Blocked while the handler runs, so it is delivered with the default action on
    // return; a hardware fault would also recur at the faulting instruction.
    raise(signalNumber);
}

void installAlternateStack() {
    static std::vector<char> memory(kAlternateStackSize);
    stack_t stack{};
    stack.ss_sp = memory.data();
    stack.ss_size = memory.size();
    sigaltstack(&stack, nullptr);
}

void installHandlers() {
    struct sigaction action {};
    action.sa_sigaction = handleFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    // A fault inside the handler then ends the process instead of re-entering it.
    for (int signalNumber : kFatalSignals)
        sigaddset(&action.sa_mask, signalNumber);
    for (int signalNumber : kFatalSignals)
        sigaction(signalNumber, &action, nullptr);
}

std::string reportFileName() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string("crash-") + stamp + "-" + std::to_string(getpid()) + ".txt";
}

// Earlier runs made their report file at start and could leave it empty.
void removeEmptyReports(const std::filesystem::path &folder) {
    std::error_code error;
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("crash-") && name.ends_with(".txt") && entry.is_regular_file(error) &&
            entry.file_size(error) == 0)
            std::filesystem::remove(entry.path(), error);
    }
}

} // namespace

CrashReporter &CrashReporter::shared() {
    static CrashReporter manager;
    return manager;
}

std::optional<std::filesystem::path> CrashReporter::reportsFolder() {
    auto support = user_folders::applicationSupportDirectory();
    if (!support)
        return std::nullopt;
    return *support / user_folders::bundleIdentifier() / "crashes";
}

bool CrashReporter::configure(std::string_view identifier) {
    if (m_started || !isCrashReportingIdentifier(identifier))
        return false;
    m_identifier = identifier;
    return true;
}

bool CrashReporter::start() {
    if (m_started)
        return true;
    if (m_identifier.empty()) {
        QLOG_ERROR("crash reporting not started: no identifier configured");
        return false;
    }
    auto folder = reportsFolder();
    if (!folder) {
        QLOG_ERROR("crash reporting not started: no application support folder");
        return false;
    }
    std::error_code error;
    std::filesystem::create_directories(*folder, error);
    const std::string file = (*folder / reportFileName()).string();
    // The handler can only write where the folder lets it.
    if (!error && ::access(folder->c_str(), W_OK | X_OK) < 0)
        error = std::error_code(errno, std::generic_category());
    if (!error && file.size() >= sizeof g_reportPath)
        error = std::make_error_code(std::errc::filename_too_long);
    if (error) {
        QLOG_ERROR("crash reporting not started. folder=[{}] error=[{}]", folder->string(),
                   error.message());
        return false;
    }
    removeEmptyReports(*folder);
    std::memcpy(g_identifier, m_identifier.data(), m_identifier.size());
    g_identifier[m_identifier.size()] = '\0';
    std::memcpy(g_reportPath, file.c_str(), file.size() + 1);
    // The first backtrace() loads libgcc, which is not safe inside a handler.
    void *frame[1];
    backtrace(frame, 1);
    installAlternateStack();
    installHandlers();
    m_started = true;
    return true;
}

} // namespace platform
