#pragma once

#include "support/temp_dir.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <string>

/// A D-Bus daemon of the fixture's own, a session bus that nothing else uses and on which
/// no service is started on demand, so a name nobody owns is unknown at once. Its address
/// is empty when dbus-daemon could not be started.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        const std::string config =
            "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig>\n"
            "  <type>session</type>\n"
            "  <listen>unix:path=" +
            (m_dir / "bus").string() +
            "</listen>\n"
            "  <auth>EXTERNAL</auth>\n"
            "  <policy context=\"default\">\n"
            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
            "    <allow eavesdrop=\"true\"/>\n"
            "    <allow own=\"*\"/>\n"
            "  </policy>\n"
            "</busconfig>\n";
        const auto configFile = m_dir.file("bus.conf", config);
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--config-file=") + QString::fromStdString(configFile),
                        QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!m_daemon.waitForStarted())
            return;
        while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead()) {
        }
        m_address = m_daemon.readLine().trimmed().toStdString();
    }

    ~PrivateSessionBus() {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished())
            m_daemon.kill();
        m_daemon.waitForFinished();
    }

    PrivateSessionBus(const PrivateSessionBus &) = delete;
    PrivateSessionBus &operator=(const PrivateSessionBus &) = delete;

    const std::string &address() const { return m_address; }

private:
    TempDir m_dir;
    QProcess m_daemon;
    std::string m_address;
};
