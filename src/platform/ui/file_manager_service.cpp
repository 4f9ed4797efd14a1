/*
 * Sends method calls to the desktop's file manager over D-Bus, waits for the reply and turns the
 * outcome into an optional error. call() gets its bus from connection(), which a living
 * ScopedSessionBus switches from the session bus to a named test connection. That switch is a flag
 * under a mutex, so a call may come from another thread than the one that sets it.
 */
#include "platform/ui/file_manager_service.h"

#include <QDBusConnection>
#include <QDBusMessage>

#include <mutex>

namespace platform::file_manager_service {

namespace {

const QString service = QStringLiteral("org.freedesktop.FileManager1");
const QString objectPath = QStringLiteral("/org/freedesktop/FileManager1");
const QString interfaceName = QStringLiteral("org.freedesktop.FileManager1");
const QString disconnectedError = QStringLiteral("org.freedesktop.DBus.Error.Disconnected");
const QString serviceUnknownError = QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown");
const QString testBusName = QStringLiteral("quorvel-file-manager-test-bus");

// A file manager answers at once; one that hangs must not hold the command thread long.
constexpr int callTimeoutMs = 5000;

std::mutex busMutex;
bool usesTestBus = false;

QDBusConnection connection() {
    std::lock_guard lock(busMutex);
    return usesTestBus ? QDBusConnection(testBusName) : QDBusConnection::sessionBus();
}

} // namespace

bool CallError::noFileManager() const {
    // call() reports an unconnected bus under the Disconnected name too, so both cases meet here.
    // A timeout or a refusal carries another name and gives false.
    return name == disconnectedError.toStdString() || name == serviceUnknownError.toStdString();
}

std::string CallError::description() const {
    if (name == disconnectedError.toStdString())
        return "no session bus";
    return name + ": " + message;
}

std::optional<CallError> call(const QString &method, const QStringList &uris) {
    const QDBusConnection bus = connection();
    if (!bus.isConnected())
        return CallError{disconnectedError.toStdString(), "no session bus"};
    QDBusMessage request =
        QDBusMessage::createMethodCall(service, objectPath, interfaceName, method);
    // The interface's methods take a string after the URI list, so it is sent even when empty:
    // without it the signature would be "as" in place of "ass".
    request << uris << QString();
    const QDBusMessage reply = bus.call(request, QDBus::Block, callTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return std::nullopt;
    return CallError{reply.errorName().toStdString(), reply.errorMessage().toStdString()};
}

ScopedSessionBus::ScopedSessionBus(const std::string &address) {
    QDBusConnection::connectToBus(QString::fromStdString(address), testBusName);
    std::lock_guard lock(busMutex);
    usesTestBus = true;
}

ScopedSessionBus::~ScopedSessionBus() {
    {
        // The flag falls before the connection is dropped, so no later connection() picks a name
        // that is gone.
        std::lock_guard lock(busMutex);
        usesTestBus = false;
    }
    QDBusConnection::disconnectFromBus(testBusName);
}

} // namespace platform::file_manager_service
