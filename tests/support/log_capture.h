#pragma once

#include "platform/diagnostics/log.h"

#include <spdlog/sinks/ringbuffer_sink.h>

#include <memory>
#include <string>
#include <vector>

/// Enables one in-memory destination for the fixture's lifetime and turns logging
/// off again afterwards.
class LogCapture {
public:
    struct Entry {
        platform::log::Severity severity;
        std::string text;
    };

    explicit LogCapture(platform::log::Severity minimum = platform::log::Severity::Verbose);
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    std::vector<Entry> entries() const;
    /// Entries of `severity` exactly.
    std::vector<std::string> texts(platform::log::Severity severity) const;
    /// Whether some entry's text contains `fragment`.
    bool contains(const std::string &fragment) const;

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> m_sink;
};
