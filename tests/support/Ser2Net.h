// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Debian's ser2net as a serial device server in front of a local serial
// line: raw TCP or Telnet with COM-port control, on a free port of
// 127.0.0.1, stopped with the object.

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

namespace sorvane::test
{

class Ser2Net
{
public:
    enum class Mode { Raw, Rfc2217 };

    static QString program() { return QStandardPaths::findExecutable(QStringLiteral("ser2net")); }

    Ser2Net() = default;
    Ser2Net(const Ser2Net&) = delete;
    Ser2Net& operator=(const Ser2Net&) = delete;
    ~Ser2Net() { stop(); }

    // Serves the device (a symlink is followed) and waits until connections
    // are taken. Started again on the port it had when `port` is given.
    bool start(const QString& device, Mode mode, quint16 port = 0)
    {
        stop();
        port_ = port != 0 ? port : FreePort();
        mode_ = mode;
        const QString config = dir_.filePath(QStringLiteral("ser2net.yaml"));
        QFile file(config);
        if (port_ == 0 || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return false;
        const QString accepter = mode == Mode::Raw ? QStringLiteral("tcp,127.0.0.1,%1")
                                                   : QStringLiteral("telnet(rfc2217),tcp,127.0.0.1,%1");
        file.write(QStringLiteral("connection: &bus\n"
                                  "    accepter: %1\n"
                                  "    connector: serialdev,%2,57600n81,local\n")
                       .arg(accepter.arg(port_), QFileInfo(device).canonicalFilePath())
                       .toUtf8());
        file.close();
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(program(), {"-n", "-d", "-c", config, "-P",
                                   dir_.filePath(QStringLiteral("ser2net.pid"))});
        if (!process_.waitForStarted(5000))
            return false;
        // Generous: a busy machine starts it slowly.
        for (QDeadlineTimer deadline(20000); !deadline.hasExpired(); QThread::msleep(50)) {
            QTcpSocket probe;
            probe.connectToHost(QStringLiteral("127.0.0.1"), port_);
            if (probe.waitForConnected(1000)) {
                probe.abort();
                return true;
            }
            if (process_.state() == QProcess::NotRunning)
                return false;
        }
        return false;
    }

    // Ends the server at once, dropping its connections.
    void stop()
    {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.kill();
        process_.waitForFinished(5000);
    }

    quint16 port() const { return port_; }
    QString address() const
    {
        return QStringLiteral("%1://127.0.0.1:%2")
            .arg(mode_ == Mode::Raw ? QStringLiteral("tcp") : QStringLiteral("rfc2217"))
            .arg(port_);
    }
    QString output() { return QString::fromLocal8Bit(process_.readAll()); }

private:
    static quint16 FreePort()
    {
        QTcpServer server;
        return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
    }

    QTemporaryDir dir_;
    QProcess process_;
    quint16 port_ = 0;
    Mode mode_ = Mode::Raw;
};

} // namespace sorvane::test
