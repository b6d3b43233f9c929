// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/RemoteServer.h"

#include "remote/RemoteAccess.h"
#include "remote/RemoteHub.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QHttpServerRouterRule>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QNetworkInterface>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>

#include <functional>

namespace sorvane
{

// Log category for listening, stopping, locked-out log-ins and refused WebSockets; the messages
// carry client addresses in their plain form.
Q_LOGGING_CATEGORY(lcRemote, "sorvane.remote")

namespace
{

using Status = QHttpServerResponder::StatusCode;

// A socket told to close that does not answer the close is dropped after this.
constexpr int CloseGraceMs = 2000;

// Every answer, the page's files as much as a refusal.
void Answer(QHttpServerResponder& responder, Status status, const QByteArray& body,
            const QByteArray& contentType, const QList<std::pair<QByteArray, QByteArray>>& extra = {})
{
    // Every answer is written in the same order: status line, the fixed security headers, the
    // optional content type, the extras, then Content-Length and the body. Errors get the same
    // security headers as the page.
    responder.writeStatusLine(status);
    responder.writeHeader("Content-Security-Policy", "default-src 'self'; connect-src 'self'");
    responder.writeHeader("X-Content-Type-Options", "nosniff");
    responder.writeHeader("Referrer-Policy", "no-referrer");
    responder.writeHeader("Cache-Control", "no-store");
    // The bodiless answers pass an empty type, as /session and the accepted log-in do, and then no
    // Content-Type header is sent. Their Content-Length is 0.
    if (!contentType.isEmpty())
        responder.writeHeader("Content-Type", contentType);
    // The extras come after the fixed headers. The accepted log-in's Set-Cookie arrives this way.
    for (const auto& [name, value] : extra)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(body.size()));
    responder.writeBody(body);
}

// Used for the lockout and wrong-code answers, so the page can read the reason and the retry time
// as fields.
void AnswerJson(QHttpServerResponder& responder, Status status, const QJsonObject& object)
{
    Answer(responder, status, QJsonDocument(object).toJson(QJsonDocument::Compact),
           "application/json");
}

// The session token in a Cookie header, or nothing.
QString SessionToken(const QByteArray& cookieHeader)
{
    // Each ';'-separated piece is trimmed and split at its first '='. A piece with no name, or
    // with no '=', is skipped. The first exact name match wins. For example, "a=1;
    // sorvane_session=XY=Z" gives "XY=Z".
    for (const QByteArray& part : cookieHeader.split(';')) {
        const QByteArray pair = part.trimmed();
        const qsizetype equals = pair.indexOf('=');
        if (equals > 0 && pair.left(equals) == RemoteServer::CookieName)
            return QString::fromLatin1(pair.mid(equals + 1));
    }
    // With no matching cookie the result is an empty token.
    return {};
}

// An IPv4 client seen through a dual-stack socket is counted by its IPv4
// address, so it has one lockout whichever way it arrives.
QHostAddress Plain(const QHostAddress& address)
{
    bool isV4 = false;
    const quint32 v4 = address.toIPv4Address(&isV4);
    return isV4 ? QHostAddress(v4) : address;
}

QString HostText(const QHostAddress& address)
{
    const QHostAddress plain = Plain(address);
    return plain.protocol() == QAbstractSocket::IPv6Protocol
               ? QStringLiteral("[%1]").arg(plain.toString())
               : plain.toString();
}

// Only these wildcard addresses make urlsFor list the interfaces; any other address is its own
// single URL.
bool AnyAddress(const QHostAddress& address)
{
    return address == QHostAddress::Any || address == QHostAddress::AnyIPv4
           || address == QHostAddress::AnyIPv6;
}

// The compare is case-insensitive, so "WebSocket" counts too. The header must hold only that one
// word.
bool WebSocketUpgrade(const QHttpServerRequest& request)
{
    return request.value("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
}

// The route to /ws matches only an upgrade the gate lets through. The HTTP
// server hands a socket to its WebSocket server only when a route took the
// request, so a refused upgrade is answered 403 and closed before any
// handshake: the hub never hears of it.
class WebSocketGate final : public QHttpServerRouterRule
{
public:
    using Gate = std::function<bool(const QHttpServerRequest&)>;
    // Only GET requests on the path are candidates; the gate is asked later, in matches.
    WebSocketGate(const QString& path, Gate gate, RouterHandler handler)
        : QHttpServerRouterRule(path, QHttpServerRequest::Method::Get, std::move(handler)),
          gate_(std::move(gate))
    {
    }

protected:
    // && stops early, so mayOpen, which logs each refusal, runs only for a real upgrade on the
    // right path and method. A refused upgrade matches no route and falls to the missing handler.
    bool matches(const QHttpServerRequest& request, QRegularExpressionMatch* match) const override
    {
        return QHttpServerRouterRule::matches(request, match) && WebSocketUpgrade(request)
               && gate_(request);
    }

private:
    // Bound to mayOpen in addRoutes.
    Gate gate_;
};

// One static page file: the URL path it answers, the Qt resource it reads and the type it is sent
// as.
struct PageFile {
    const char* path;
    const char* resource;
    const char* contentType;
};

// Each entry becomes one GET route in addRoutes.
constexpr PageFile PageFiles[] = {
    {"/", ":/remote/index.html", "text/html; charset=utf-8"},
    {"/remote.js", ":/remote/remote.js", "text/javascript; charset=utf-8"},
    {"/remote.css", ":/remote/remote.css", "text/css; charset=utf-8"},
};

} // namespace

RemoteServer::RemoteServer(RemoteHub& hub, RemoteAccess& access, QObject* parent)
    : QObject(parent), hub_(hub), access_(access)
{
    // The hub addresses pages by client number. A number no longer in pages_ has its text dropped
    // here.
    connect(&hub_, &RemoteHub::send, this, [this](int client, const QString& text) {
        if (QWebSocket* page = pages_.value(client))
            page->sendTextMessage(text);
    });
    // A new code or the end of every session lets every page go at once.
    connect(&access_, &RemoteAccess::sessionsEnded, this, [this] {
        // Pages are dropped with the policy-violated close code, and each is removed from the hub
        // before its socket closes.
        letEveryPageGo(QWebSocketProtocol::CloseCodePolicyViolated,
                       QStringLiteral("session ended"));
    });
}

RemoteServer::~RemoteServer()
{
    // Pages go before http_ because the sockets belong to this object, not to the HTTP server.
    // Unlike stop, sessions are left alone and runningChanged is not emitted.
    if (running()) {
        letEveryPageGo(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("server stopped"));
        http_.reset();
    }
}

bool RemoteServer::start(const QHostAddress& address, quint16 port, QString* reason)
{
    // A second start first tears down the old listener, pages and sessions.
    stop();
    auto http = std::make_unique<QHttpServer>();
    // The listener belongs to the new QHttpServer. If listen fails, the local unique_ptr deletes
    // both, and the server stays stopped.
    auto* listener = new QTcpServer(http.get());
    if (!listener->listen(address, port)) {
        if (reason)
            *reason = listener->errorString();
        return false;
    }
    http->bind(listener);
    http_ = std::move(http);
    address_ = address;
    // With port 0 the system picks a free port; serverPort reports the one actually bound.
    port_ = listener->serverPort();
    // Routes are added only once http_ is set, since addRoutes uses it.
    addRoutes();
    // Upgrades that passed the gate arrive here as pending WebSockets.
    connect(http_.get(), &QHttpServer::newWebSocketConnection, this, &RemoteServer::takeWebSockets);
    qCInfo(lcRemote, "listening on %s port %u", qPrintable(address_.toString()), unsigned(port_));
    emit runningChanged(true);
    return true;
}

void RemoteServer::stop()
{
    if (!running())
        return;
    letEveryPageGo(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("server stopped"));
    // Stopping also clears the reported port, while address_ is kept. urls() checks running()
    // first, so a stopped server lists nothing.
    http_.reset(); // closes the listener and every HTTP connection, answered or not
    port_ = 0;
    // Ending every session means a cookie from before the stop no longer opens a page after a
    // restart.
    access_.endAllSessions();
    qCInfo(lcRemote, "stopped");
    emit runningChanged(false);
}

bool RemoteServer::running() const
{
    return http_ != nullptr;
}

quint16 RemoteServer::port() const
{
    return port_;
}

QStringList RemoteServer::urls() const
{
    if (!running())
        return {};
    return urlsFor(address_, port_, QNetworkInterface::allAddresses());
}

QStringList RemoteServer::urlsFor(const QHostAddress& listened, quint16 port,
                                  const QList<QHostAddress>& interfaceAddresses)
{
    const auto url = [port](const QHostAddress& host) {
        return QStringLiteral("http://%1:%2/").arg(HostText(host)).arg(port);
    };
    if (!AnyAddress(listened))
        return {url(listened)};

    // Any enables both families, AnyIPv4 only IPv4 and AnyIPv6 only IPv6.
    const bool v4 = listened != QHostAddress::AnyIPv6;
    const bool v6 = listened != QHostAddress::AnyIPv4;
    QStringList lan;
    QStringList lanV6;
    QStringList loopback;
    for (const QHostAddress& address : interfaceAddresses) {
        const bool isV4 = address.protocol() == QAbstractSocket::IPv4Protocol;
        // A link-local IPv6 address needs a zone no browser address bar takes.
        if (address.isLinkLocal() && !isV4)
            continue;
        if (!(isV4 ? v4 : v6))
            continue;
        if (address.isLoopback())
            loopback.append(url(address));
        else
            (isV4 ? lan : lanV6).append(url(address));
    }
    return lan + lanV6 + loopback;
}

void RemoteServer::addRoutes()
{
    for (const PageFile& file : PageFiles) {
        // The lambda captures the entry by value; its strings are static literals. The resource is
        // opened afresh on every request, and one that cannot be opened is answered 404.
        http_->route(QString::fromLatin1(file.path), QHttpServerRequest::Method::Get,
                     [file](const QHttpServerRequest&, QHttpServerResponder&& responder) {
                         QFile resource(QString::fromLatin1(file.resource));
                         if (!resource.open(QIODevice::ReadOnly)) {
                             Answer(responder, Status::NotFound, "not found\n",
                                    "text/plain; charset=utf-8");
                             return;
                         }
                         Answer(responder, Status::Ok, resource.readAll(), file.contentType);
                     });
    }
    // 200 with an empty body when the cookie names a held session, 401 otherwise.
    http_->route(QStringLiteral("/session"), QHttpServerRequest::Method::Get,
                 [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                     const bool held = access_.holdsSession(SessionToken(request.value("Cookie")));
                     Answer(responder, held ? Status::Ok : Status::Unauthorized, {}, {});
                 });
    http_->route(QStringLiteral("/login"), QHttpServerRequest::Method::Post,
                 [this](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
                     logIn(request, std::move(responder));
                 });
    // Taking the upgrade writes nothing: the WebSocket server answers it.
    http_->route<WebSocketGate>(
        QStringLiteral("/ws"),
        WebSocketGate::Gate([this](const QHttpServerRequest& request) { return mayOpen(request); }),
        [](const QHttpServerRequest&, QHttpServerResponder&&) {});
    // An upgrade refused by the gate, or aimed at any other path, ends here with 403. Every other
    // unrouted request gets 404.
    http_->setMissingHandler([](const QHttpServerRequest& request, QHttpServerResponder&& responder) {
        if (WebSocketUpgrade(request))
            Answer(responder, Status::Forbidden, "forbidden\n", "text/plain; charset=utf-8");
        else
            Answer(responder, Status::NotFound, "not found\n", "text/plain; charset=utf-8");
    });
}

void RemoteServer::logIn(const QHttpServerRequest& request, QHttpServerResponder&& responder)
{
    // A form's body: code=ABCDE-FGHJK, with + for a space.
    QByteArray body = request.body();
    // QUrlQuery leaves '+' as it is, so it is turned into a space first. Percent escapes are then
    // decoded by FullyDecoded. For example, "code=AB+C%2D" gives "AB C-".
    body.replace('+', ' ');
    const QString typed = QUrlQuery(QString::fromUtf8(body)).queryItemValue(
        QStringLiteral("code"), QUrl::FullyDecoded);
    // The client is keyed by its plain address text, so one client shares one lockout whether it
    // arrives over IPv4 or IPv4-mapped IPv6.
    const auto login = access_.logIn(Plain(request.remoteAddress()).toString(), typed);

    switch (login.result) {
    case RemoteAccess::LoginResult::Accepted:
        // 204 with the cookie. HttpOnly hides it from page scripts, SameSite=Strict keeps it off
        // cross-site requests, and Path=/ sends it to /session and /ws.
        Answer(responder, Status::NoContent, {}, {},
               {{"Set-Cookie", QByteArray(CookieName) + '=' + login.token.toLatin1()
                                   + "; HttpOnly; SameSite=Strict; Path=/"}});
        return;
    case RemoteAccess::LoginResult::Locked:
        qCInfo(lcRemote, "log-in refused, %s is locked out",
               qPrintable(Plain(request.remoteAddress()).toString()));
        // 429 with the number of seconds from the access object, so the page can tell how long to
        // wait.
        AnswerJson(responder, Status::TooManyRequests,
                   {{"error", "locked"}, {"retryAfter", login.retryAfterSeconds}});
        return;
    case RemoteAccess::LoginResult::WrongCode:
        break;
    }
    // The wrong code's answer is held back on a timer, not by waiting: the
    // other pages go on being served meanwhile. The timer goes with the
    // connection, so a client that hangs up leaves nothing behind.
    QTcpSocket* connection = responder.socket();
    // The shared_ptr keeps the moved responder alive inside the timer's lambda until the delay
    // ends.
    auto held = std::make_shared<QHttpServerResponder>(std::move(responder));
    QTimer::singleShot(login.delayMs, connection, [held, connection] {
        // A connection that still exists but has already closed gets no answer written.
        if (connection->state() == QAbstractSocket::ConnectedState)
            AnswerJson(*held, Status::Forbidden, {{"error", "wrong code"}});
    });
}

bool RemoteServer::mayOpen(const QHttpServerRequest& request) const
{
    const QByteArray host = request.value("Host");
    const bool ownOrigin = !host.isEmpty() && request.value("Origin") == "http://" + host;
    const bool session = access_.holdsSession(SessionToken(request.value("Cookie")));
    if (session && ownOrigin)
        return true;
    qCInfo(lcRemote, "WebSocket from %s refused: %s",
           qPrintable(Plain(request.remoteAddress()).toString()),
           !session ? "no valid session" : "another origin");
    return false;
}

void RemoteServer::takeWebSockets()
{
    // Drains every pending socket, checking http_ on each turn.
    while (http_ && http_->hasPendingWebSocketConnections()) {
        // release takes the socket out of the unique_ptr; setParent then makes the server its
        // owner.
        QWebSocket* socket = http_->nextPendingWebSocketConnection().release();
        socket->setParent(this);
        // Frames above 64 KiB are refused by the socket itself before the hub sees them.
        socket->setMaxAllowedIncomingMessageSize(LargestMessage);
        // The gate let the upgrade through a moment ago; a session ended
        // since then still keeps the page out.
        if (access_.holdsSession(SessionToken(socket->request().rawHeader("Cookie"))))
            admit(socket);
        else
            letGo(socket, QWebSocketProtocol::CloseCodePolicyViolated,
                  QStringLiteral("session ended"));
    }
}

void RemoteServer::admit(QWebSocket* socket)
{
    // The hub hands out the client number that keys pages_ and tags every frame passed on below.
    const int client = hub_.addClient(Plain(socket->peerAddress()).toString());
    pages_.insert(client, socket);
    connect(socket, &QWebSocket::textMessageReceived, this,
            [this, client](const QString& text) { hub_.receive(client, text); });
    connect(socket, &QWebSocket::disconnected, this, [this, client, socket] {
        // remove returns 0 when letEveryPageGo already took the page and told the hub, so the hub
        // hears of each client's removal only once.
        if (pages_.remove(client) > 0)
            hub_.removeClient(client);
        socket->deleteLater();
    });
}

void RemoteServer::letGo(QWebSocket* socket, int closeCode, const QString& reason)
{
    // Dropping every connection to this server stops frames reaching the hub and stops the
    // disconnect handler from admit.
    socket->disconnect(this);
    connect(socket, &QWebSocket::disconnected, socket, &QObject::deleteLater);
    socket->close(QWebSocketProtocol::CloseCode(closeCode), reason);
    // The timer has the socket as its context, so a socket already deleted after a clean close is
    // never aborted.
    QTimer::singleShot(CloseGraceMs, socket, [socket] { socket->abort(); });
}

void RemoteServer::letEveryPageGo(int closeCode, const QString& reason)
{
    // pages_ is emptied before any socket closes, so a disconnect handled meanwhile finds no
    // entry.
    const auto pages = std::exchange(pages_, {});
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        hub_.removeClient(it.key());
        letGo(it.value(), closeCode, reason);
    }
}

} // namespace sorvane
