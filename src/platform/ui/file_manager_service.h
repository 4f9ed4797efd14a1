#pragma once

// Calls on the desktop's file manager through org.freedesktop.FileManager1 on the
// session bus.

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace platform::file_manager_service {

/// Why a call did not reach a file manager or was refused by it.
struct CallError {
    std::string name;
    std::string message;

    /// Whether no file manager answered at all: no session bus, or none on it.
    bool noFileManager() const;
    /// "no session bus", or the D-Bus error name and message.
    std::string description() const;
};

/// Calls `method`(uris, "") and waits a few seconds at most for its answer. Nothing on
/// success.
std::optional<CallError> call(const QString &method, const QStringList &uris);

/// Test seam: while one lives, calls go to the bus at `address` in place of the session
/// bus. One at a time.
class ScopedSessionBus {
public:
    explicit ScopedSessionBus(const std::string &address);
    ~ScopedSessionBus();
    ScopedSessionBus(const ScopedSessionBus &) = delete;
    ScopedSessionBus &operator=(const ScopedSessionBus &) = delete;
};

} // namespace platform::file_manager_service
