// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The OSC show-control interface: one UDP port on the program's event loop.
// Each message is read and range-checked, then done through the web remote's
// hub (levels, mutes, recalls) or the group's own operations (Online,
// Offline), under the bus's one-operation-at-a-time rule; it is answered to
// its sender with /sorvane/done, /sorvane/levels or /sorvane/error. Nothing
// is changed by a message that is answered with an error.

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QUdpSocket>

namespace sorvane
{

class RemoteHub;
struct Session;

class OscServer : public QObject
{
    Q_OBJECT
public:
    OscServer(Session& session, RemoteHub& hub, QObject* parent = nullptr);
    ~OscServer() override;

    // Listens on `address` and `port` (0 = any free). False with a reason
    // when it cannot.
    bool start(const QHostAddress& address, quint16 port, QString* reason);
    void stop();
    bool running() const;
    quint16 port() const;

    // One datagram from `from`:`fromPort`, as the socket hands it over.
    void receive(const QByteArray& datagram, const QHostAddress& from, quint16 fromPort);

    // The most hosts that may name a port for their answers.
    static constexpr int ReplyPortHosts = 64;

signals:
    void runningChanged(bool running);
    // Every answer, as it goes out (the tests' view of the replies).
    void replied(const QByteArray& datagram, const QHostAddress& to, quint16 toPort);

private:
    void readPending();
    void answer(const QByteArray& datagram, const QHostAddress& from, quint16 fromPort);
    // Empty when done, else why not.
    QString goOnlineOrOffline(int group, bool online);

    Session& session_;
    RemoteHub& hub_;
    QUdpSocket socket_;
    QHash<QString, quint16> replyPorts_; // by the sender's host
};

} // namespace sorvane
