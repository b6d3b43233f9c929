// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The web remote on the network: serves the page, trades the access code for
// a session cookie, and lets a page's WebSocket through to the hub only with
// a valid session and from the page's own origin. An upgrade that fails
// those checks is answered 403 before any handshake, so no socket is ever
// opened for it. The hub and the access outlive the server.

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QStringList>

#include <memory>

QT_BEGIN_NAMESPACE
class QHttpServer;
class QHttpServerRequest;
class QHttpServerResponder;
class QWebSocket;
QT_END_NAMESPACE

namespace sorvane
{

class RemoteAccess;
class RemoteHub;

class RemoteServer : public QObject
{
    Q_OBJECT
public:
    RemoteServer(RemoteHub& hub, RemoteAccess& access, QObject* parent = nullptr);
    ~RemoteServer() override;

    // Listens on `address` (QHostAddress::Any for all interfaces) and `port`
    // (0 = any free). False with a reason when it cannot.
    bool start(const QHostAddress& address, quint16 port, QString* reason);
    void stop(); // closes every socket, ends every session
    bool running() const;
    quint16 port() const;
    // Addresses a phone can open: "http://192.168.1.5:8080/" per usable
    // interface address (loopback last), for the address listened on.
    QStringList urls() const;
    // The same for given interface addresses.
    static QStringList urlsFor(const QHostAddress& listened, quint16 port,
                               const QList<QHostAddress>& interfaceAddresses);

    // The cookie's name and the largest message a page may send in one frame.
    static constexpr char CookieName[] = "sorvane_session";
    static constexpr qint64 LargestMessage = 64 * 1024;

signals:
    void runningChanged(bool running);

private:
    void addRoutes();
    void logIn(const QHttpServerRequest& request, QHttpServerResponder&& responder);
    bool mayOpen(const QHttpServerRequest& request) const;
    void takeWebSockets();
    void admit(QWebSocket* socket);
    void letGo(QWebSocket* socket, int closeCode, const QString& reason);
    void letEveryPageGo(int closeCode, const QString& reason);

    RemoteHub& hub_;
    RemoteAccess& access_;
    std::unique_ptr<QHttpServer> http_;
    QHostAddress address_;
    quint16 port_ = 0;
    QHash<int, QWebSocket*> pages_; // by the hub's client number
};

} // namespace sorvane
