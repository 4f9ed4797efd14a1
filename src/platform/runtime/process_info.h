#pragma once

// What the running system tells about itself. Code written for a desktop that changed
// its behaviour between releases asks for the system's version; Linux has no such
// releases, so the layer answers the newest behaviour, and tests may ask for an older one.

namespace platform {

struct OperatingSystemVersion {
    int majorVersion;
    int minorVersion;
    int patchVersion;
};

/// The version the program behaves as on. Safe from any thread while no test guard below
/// is being made or destroyed.
OperatingSystemVersion operatingSystemVersion();

/// Whether the running version is `version` or later.
bool isOperatingSystemAtLeast(OperatingSystemVersion version);

/// Makes `operatingSystemVersion` answer `version` until the returned guard goes, for
/// tests of older behaviour.
class ScopedOperatingSystemVersion {
public:
    explicit ScopedOperatingSystemVersion(OperatingSystemVersion version);
    ~ScopedOperatingSystemVersion();
    ScopedOperatingSystemVersion(const ScopedOperatingSystemVersion &) = delete;
    ScopedOperatingSystemVersion &operator=(const ScopedOperatingSystemVersion &) = delete;

private:
    OperatingSystemVersion m_previous;
};

} // namespace platform
