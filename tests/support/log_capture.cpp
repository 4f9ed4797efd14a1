/*
 * Collects log messages in memory and reads them back as severity and text. The constructor
 * enables the buffer as a log destination and the destructor enables an empty list. Both texts()
 * and contains() filter a new copy from entries(), so they see what was logged up to the call.
 */
#include "support/log_capture.h"

using platform::log::Severity;

namespace {
// Critical messages share the default branch with errors and come out as Error.
Severity fromSpdlog(spdlog::level::level_enum level) {
    switch (level) {
    case spdlog::level::trace: return Severity::Verbose;
    case spdlog::level::debug: return Severity::Debug;
    case spdlog::level::info: return Severity::Info;
    case spdlog::level::warn: return Severity::Warning;
    default: return Severity::Error;
    }
}
} // namespace

// The buffer keeps the latest 10000 messages; message 10001 pushes out the first.
LogCapture::LogCapture(Severity minimum)
    : m_sink(std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(10000)) {
    platform::log::enable({{m_sink, minimum}});
}

LogCapture::~LogCapture() {
    platform::log::enable({});
}

std::vector<LogCapture::Entry> LogCapture::entries() const {
    std::vector<Entry> result;
    for (const auto &message : m_sink->last_raw())
        result.push_back({fromSpdlog(message.level),
                          std::string(message.payload.begin(), message.payload.end())});
    return result;
}

std::vector<std::string> LogCapture::texts(Severity severity) const {
    std::vector<std::string> result;
    for (const auto &entry : entries())
        if (entry.severity == severity)
            result.push_back(entry.text);
    return result;
}

bool LogCapture::contains(const std::string &fragment) const {
    for (const auto &entry : entries())
        if (entry.text.find(fragment) != std::string::npos)
            return true;
    return false;
}
