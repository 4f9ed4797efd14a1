/*
 * Plays the desktop's file manager on a test's bus, so that code which reveals files can be
 * checked by the calls it sent. The connection hands each message to a virtual object living on a
 * separate thread, which records the call and replies under one mutex. The test reads the record
 * and sets the error to answer with from its own thread through that same mutex.
 */
#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QThread>

#include <mutex>
#include <string>
#include <vector>

/// Owns org.freedesktop.FileManager1 on the bus at `address` and answers its calls from
/// a thread of its own, so that a blocking call from the test's thread gets through. Each
/// call is recorded and answered with success, or with the error set by failWith.
class FakeFileManager {
public:
    struct Call {
        std::string method;
        std::vector<std::string> uris;
        std::string startupId;

        // Memberwise equality lets a test compare the whole record with an expected list of calls.
        friend bool operator==(const Call &, const Call &) = default;
    };

    explicit FakeFileManager(const std::string &address)
        : m_connection(QDBusConnection::connectToBus(QString::fromStdString(address), name)) {
        // Qt delivers messages on the thread the object belongs to, so the move comes before
        // registration, when calls can begin to arrive.
        m_object.moveToThread(&m_thread);
        m_thread.start();
        // The object goes up before the name, so a caller that finds the service also finds
        // something to answer it.
        m_registered = m_connection.registerVirtualObject(objectPath, &m_object) &&
                       m_connection.registerService(QStringLiteral("org.freedesktop.FileManager1"));
    }

    ~FakeFileManager() {
        m_connection.unregisterObject(objectPath);
        m_connection.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
        // Drops this object's own handle first, since a connection closes only when its last
        // reference is gone.
        m_connection = QDBusConnection(QString());
        QDBusConnection::disconnectFromBus(name);
        m_thread.quit();
        // The thread must have ended before m_object and m_thread are destroyed.
        m_thread.wait();
    }

    FakeFileManager(const FakeFileManager &) = delete;
    FakeFileManager &operator=(const FakeFileManager &) = delete;

    /// Whether it owns the name and answers on the bus.
    bool registered() const { return m_registered; }
    std::vector<Call> calls() const { return m_object.calls(); }
    /// Answers every later call with this D-Bus error.
    void failWith(const std::string &errorName, const std::string &message) {
        m_object.failWith(errorName, message);
    }

private:
    class Object : public QDBusVirtualObject {
    public:
        bool handleMessage(const QDBusMessage &message,
                           const QDBusConnection &connection) override {
            if (message.interface() != QStringLiteral("org.freedesktop.FileManager1"))
                return false;
            const QList<QVariant> arguments = message.arguments();
            Call call{message.member().toStdString(), {}, {}};
            // A call with any other number of arguments is still recorded, by its method alone.
            if (arguments.size() == 2) {
                for (const QString &uri : arguments[0].toStringList())
                    call.uris.push_back(uri.toStdString());
                call.startupId = arguments[1].toString().toStdString();
            }
            // Held through the send, so the call is already in the record when its caller gets the
            // reply, and the error name and message always belong together.
            std::lock_guard lock(m_mutex);
            m_calls.push_back(std::move(call));
            connection.send(m_errorName.empty()
                                ? message.createReply()
                                : message.createErrorReply(QString::fromStdString(m_errorName),
                                                           QString::fromStdString(m_message)));
            return true;
        }

        QString introspect(const QString &) const override { return {}; }

        std::vector<Call> calls() const {
            std::lock_guard lock(m_mutex);
            // Returns a copy made under the lock, which later calls cannot change.
            return m_calls;
        }

        void failWith(const std::string &errorName, const std::string &message) {
            std::lock_guard lock(m_mutex);
            m_errorName = errorName;
            m_message = message;
        }

    private:
        mutable std::mutex m_mutex;
        std::vector<Call> m_calls;
        std::string m_errorName;
        std::string m_message;
    };

    // Qt keeps connections by name and would hand a second fake the first one's connection, so
    // only one should exist at a time.
    static inline const QString name = QStringLiteral("quorvel-fake-file-manager");
    static inline const QString objectPath = QStringLiteral("/org/freedesktop/FileManager1");

    QDBusConnection m_connection;
    QThread m_thread;
    Object m_object;
    bool m_registered = false;
};
