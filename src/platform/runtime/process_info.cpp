/*
 * Answers version questions from one process-wide value that a scoped guard replaces and then
 * restores. Nested guards must end in reverse order, since each puts back the value it found.
 */
#include "platform/runtime/process_info.h"

#include <tuple>

namespace platform {

namespace {

// Newer than any release the program's behaviour distinguishes.
constexpr OperatingSystemVersion newest{99, 0, 0};

OperatingSystemVersion g_version = newest;

} // namespace

OperatingSystemVersion operatingSystemVersion() {
    return g_version;
}

bool isOperatingSystemAtLeast(OperatingSystemVersion version) {
    const OperatingSystemVersion running = operatingSystemVersion();
    // Compares major, then minor, then patch: 14.2.0 is at least 14.1.9.
    return std::tie(running.majorVersion, running.minorVersion, running.patchVersion) >=
           std::tie(version.majorVersion, version.minorVersion, version.patchVersion);
}

ScopedOperatingSystemVersion::ScopedOperatingSystemVersion(OperatingSystemVersion version)
    : m_previous(g_version) {
    g_version = version;
}

ScopedOperatingSystemVersion::~ScopedOperatingSystemVersion() {
    g_version = m_previous;
}

} // namespace platform
