// SPDX-License-Identifier: GPL-3.0-or-later
// The web remote's server as a browser meets it: the page's files, the log-in
// and its cookie, the lockout, the security headers, and which WebSockets
// reach the hub. Clients run in-process over the loopback interface; the
// lockout runs on a clock the test moves.

#include "FakeSerialLine.h"
#include "remote/RemoteAccess.h"
#include "remote/RemoteHub.h"
#include "remote/RemoteServer.h"
#include "session/Session.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QWebSocket>

using namespace sorvane;
using namespace sorvane::test;

namespace
{

// Upper bound in milliseconds for each wait on the loopback server. The waits end as soon as their
// condition holds, so this bound only matters when something hangs.
constexpr int NetworkPatienceMs = 10000;

// Holds what finish reads from a finished reply, so checks compare plain values after the
// QNetworkReply is gone.
struct Answer {
    int status = 0; // 0: no answer before the connection closed
    QByteArray body;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    // Yields an empty object when the body is not a JSON object, for example the empty body of a
    // 204 or a plain-text 404.
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

} // namespace

// Every test slot runs against a fresh chain from link to server that init builds on a loopback
// port the system picks. Only state_ is kept from one test to the next.
class TestRemoteServer : public QObject
{
    Q_OBJECT

    qint64 now_ = 0;
    AppState state_;
    // Each member here refers to the ones above it: the session to the link, the hub to the
    // session, and the server to the hub and access. For that reason cleanup resets them from the
    // bottom up.
    std::unique_ptr<DeviceLink> link_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<RemoteAccess> access_;
    std::unique_ptr<RemoteHub> hub_;
    std::unique_ptr<RemoteServer> server_;
    // One manager serves every request, but send turns off its cookie handling, so no cookie
    // carries over between requests by itself.
    QNetworkAccessManager network_;

    // The origin a page loaded from this server would present. It is the base of every request URL
    // and the WebSocket origin that gets admitted.
    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_->port()); }

    // Starts a request without waiting for it. The caller passes the reply to finish, which
    // releases it; wrongCodeAnswerWaitsWithoutHoldingTheServer keeps one pending this way.
    QNetworkReply* send(const QByteArray& method, const QString& path, const QByteArray& body = {},
                        const QByteArray& cookie = {})
    {
        QNetworkRequest request(QUrl(origin() + path));
        // The test says which cookie goes with each request.
        request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        // With manual load and save, the manager's cookie jar neither adds nor stores cookies. A
        // session from an earlier log-in therefore cannot turn an intended 401 into a 200.
        request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
        if (!cookie.isEmpty())
            request.setRawHeader("Cookie", cookie);
        // Only POST bodies are marked as form data, matching what the log-in page's form would
        // send as "code=...".
        if (method == "POST")
            request.setHeader(QNetworkRequest::ContentTypeHeader,
                              QByteArrayLiteral("application/x-www-form-urlencoded"));
        return network_.sendCustomRequest(request, method, body);
    }

    // Waits up to NetworkPatienceMs. When the connection closes without an HTTP answer, the status
    // attribute is missing and toInt gives 0, the value Answer uses for "no answer". Header names
    // are lower-cased so lookups do not depend on how the server spells them.
    static Answer finish(QNetworkReply* reply)
    {
        if (!reply->isFinished())
            QSignalSpy(reply, &QNetworkReply::finished).wait(NetworkPatienceMs);
        Answer answer;
        answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        answer.body = reply->readAll();
        for (const auto& [name, value] : reply->rawHeaderPairs())
            answer.headers.insert(name.toLower(), value);
        // The reply is deleted once control returns to the event loop; everything the test needs
        // has already been read into answer.
        reply->deleteLater();
        return answer;
    }

    Answer fetch(const QByteArray& method, const QString& path, const QByteArray& body = {},
                 const QByteArray& cookie = {})
    {
        return finish(send(method, path, body, cookie));
    }

    // Logs in with the current code and keeps only the "name=value" part of Set-Cookie. For
    // example, "sorvane_session=ab12…; HttpOnly; …" becomes "sorvane_session=ab12…". Without a
    // Set-Cookie header, indexOf gives -1, left returns the whole empty array, and callers check
    // for an empty result.
    QByteArray sessionCookie()
    {
        const Answer answer = fetch("POST", "/login", "code=" + access_->code().toLatin1());
        const QByteArray setCookie = answer.headers.value("set-cookie");
        return setCookie.left(setCookie.indexOf(';'));
    }

    // A page's WebSocket, opened; returns once it is let in or let go. A
    // socket refused never completes its handshake: "handshaken" stays unset.
    std::unique_ptr<QWebSocket> openSocket(const QByteArray& cookie, const QString& pageOrigin,
                                           const QString& path = QStringLiteral("/ws"))
    {
        // The string given to QWebSocket is the origin the handshake presents, so each webSocket
        // row chooses it here.
        auto socket = std::make_unique<QWebSocket>(pageOrigin);
        QNetworkRequest request(QUrl(QStringLiteral("ws://127.0.0.1:%1%2").arg(server_->port()).arg(path)));
        if (!cookie.isEmpty())
            request.setRawHeader("Cookie", cookie);
        QWebSocket* opened = socket.get();
        // Marks a completed handshake. A refused socket never sets it, which lets tests tell a
        // refusal from a close after admission.
        connect(opened, &QWebSocket::connected, opened, [opened] { opened->setProperty("handshaken", true); });
        // Both spies exist before open, so no signal can be missed in between.
        QSignalSpy gone(socket.get(), &QWebSocket::disconnected);
        QSignalSpy joined(hub_.get(), &RemoteHub::clientsChanged);
        socket->open(request);
        // Settled means the socket was let go, or the hub reported a change while this socket is
        // connected. Requiring the hub signal means an admitted socket is already registered when
        // openSocket returns, so callers can check clientLabels at once.
        const auto settled = [&] {
            return !gone.isEmpty()
                   || (!joined.isEmpty() && opened->state() == QAbstractSocket::ConnectedState);
        };
        // A timeout only warns; the caller's own checks on the socket and the hub then fail.
        if (!QTest::qWaitFor(settled, NetworkPatienceMs))
            qWarning("the WebSocket was neither let in nor let go");
        return socket;
    }

    // Returns at once for a socket that is already unconnected; otherwise waits for its
    // disconnected signal.
    static void waitUntilClosed(QWebSocket& socket)
    {
        if (socket.state() != QAbstractSocket::UnconnectedState)
            QSignalSpy(&socket, &QWebSocket::disconnected).wait(NetworkPatienceMs);
    }

    // Port 0 lets the system choose a free port. QVERIFY2 in a helper returns from the helper
    // only, but the failure is still recorded for the test.
    void startServer()
    {
        QString reason;
        QVERIFY2(server_->start(QHostAddress::LocalHost, 0, &reason), qPrintable(reason));
        QVERIFY(server_->port() != 0);
    }

private slots:
    // now_ is the only clock RemoteAccess reads, so tests move time by adding milliseconds to it.
    // A wrong-code delay of 0 makes failed log-ins answer at once; one test raises it.
    void init()
    {
        now_ = 1'000'000;
        // The link writes to a fake line, so no serial device is needed.
        link_ = std::make_unique<DeviceLink>(state_, FakeLineFactory(std::make_shared<FakeLineControl>()));
        session_ = std::make_unique<Session>(state_, *link_);
        access_ = std::make_unique<RemoteAccess>([this] { return now_; });
        access_->setWrongCodeDelay(0);
        hub_ = std::make_unique<RemoteHub>(*session_);
        server_ = std::make_unique<RemoteServer>(*hub_, *access_);
        startServer();
    }

    // The reverse of init's order, so nothing outlives what it refers to.
    void cleanup()
    {
        server_.reset();
        hub_.reset();
        access_.reset();
        session_.reset();
        link_.reset();
    }

    // Each row gives a request, its expected status, a Qt resource whose bytes must equal the body
    // (empty means no body check), and the exact Content-Type.
    void everyAnswerCarriesTheSecurityHeaders_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("resource");
        QTest::addColumn<QByteArray>("contentType");
        QTest::newRow("the page") << QByteArray("GET") << "/" << QByteArray() << 200
                                  << ":/remote/index.html" << QByteArray("text/html; charset=utf-8");
        QTest::newRow("its script") << QByteArray("GET") << "/remote.js" << QByteArray() << 200
                                    << ":/remote/remote.js"
                                    << QByteArray("text/javascript; charset=utf-8");
        QTest::newRow("its style") << QByteArray("GET") << "/remote.css" << QByteArray() << 200
                                   << ":/remote/remote.css" << QByteArray("text/css; charset=utf-8");
        // The empty content type means this answer must carry no Content-Type header at all,
        // because value returns an empty array for a missing header.
        QTest::newRow("no session") << QByteArray("GET") << "/session" << QByteArray() << 401
                                    << "" << QByteArray();
        QTest::newRow("a wrong code") << QByteArray("POST") << "/login" << QByteArray("code=x")
                                      << 403 << "" << QByteArray("application/json");
        QTest::newRow("a log-in by GET") << QByteArray("GET") << "/login" << QByteArray() << 404
                                         << "" << QByteArray("text/plain; charset=utf-8");
        // A path that tries to climb out of the served files gets the same plain-text 404 as any
        // unknown path.
        QTest::newRow("a file that is not there")
            << QByteArray("GET") << "/../etc/passwd" << QByteArray() << 404 << ""
            << QByteArray("text/plain; charset=utf-8");
    }
    void everyAnswerCarriesTheSecurityHeaders()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, resource);
        QFETCH(QByteArray, contentType);

        // No cookie is sent, so none of these answers may set one.
        const Answer answer = fetch(method, path, body);
        QCOMPARE(answer.status, status);
        QCOMPARE(answer.headers.value("content-security-policy"),
                 QByteArray("default-src 'self'; connect-src 'self'"));
        QCOMPARE(answer.headers.value("x-content-type-options"), QByteArray("nosniff"));
        QCOMPARE(answer.headers.value("referrer-policy"), QByteArray("no-referrer"));
        QCOMPARE(answer.headers.value("cache-control"), QByteArray("no-store"));
        QCOMPARE(answer.headers.value("content-type"), contentType);
        QVERIFY(!answer.headers.contains("set-cookie"));
        if (!resource.isEmpty()) {
            QFile file(resource);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(answer.body, file.readAll());
        }
    }

    // "%1" in typed is replaced by the current code. The rows show that surrounding "+" (a form's
    // spaces), a different letter case and percent escapes are all accepted. In the third row,
    // "%2D%20" decodes to a hyphen and a space after the code. "nothing" posts "code=" with no
    // value.
    void logIn_data()
    {
        QTest::addColumn<QString>("typed"); // "%1": the code as shown
        QTest::addColumn<bool>("lowerCase");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("as shown") << "%1" << false << true;
        QTest::newRow("lower case, a form's + for spaces") << "+%1+" << true << true;
        QTest::newRow("percent-encoded") << "%1%2D%20" << false << true;
        QTest::newRow("wrong") << "X%1" << false << false;
        QTest::newRow("nothing") << "" << false << false;
    }
    void logIn()
    {
        QFETCH(QString, typed);
        QFETCH(bool, lowerCase);
        QFETCH(bool, accepted);
        QString code = QString(typed).replace(QStringLiteral("%1"), access_->code());
        if (lowerCase)
            code = code.toLower();

        const Answer answer = fetch("POST", "/login", "code=" + code.toLatin1());
        if (!accepted) {
            QCOMPARE(answer.status, 403);
            QCOMPARE(answer.json(), QJsonObject({{"error", "wrong code"}}));
            QVERIFY(!answer.headers.contains("set-cookie"));
            return;
        }
        QCOMPARE(answer.status, 204);
        const QByteArray setCookie = answer.headers.value("set-cookie");
        // Anchored at both ends: the cookie value must be exactly 32 lower-case hex digits,
        // followed by exactly these three attributes in this order.
        const QRegularExpression shape(
            QStringLiteral("^sorvane_session=([0-9a-f]{32}); HttpOnly; SameSite=Strict; Path=/$"));
        const auto match = shape.match(QString::fromLatin1(setCookie));
        QVERIFY2(match.hasMatch(), setCookie.constData());
        const QByteArray cookie = "sorvane_session=" + match.captured(1).toLatin1();

        // The session must be found among other cookies, and it is refused when it is missing or
        // when its last character is altered.
        QCOMPARE(fetch("GET", "/session", {}, cookie).status, 200);
        QCOMPARE(fetch("GET", "/session", {}, "theme=dark; " + cookie + "; lang=zh").status, 200);
        QCOMPARE(fetch("GET", "/session").status, 401);
        QCOMPARE(fetch("GET", "/session", {}, cookie.left(cookie.size() - 1) + "x").status, 401);
    }

    // The wrong code is the code's length in zeros plus "U", so it is one character too long to
    // ever match.
    void fiveWrongCodesLockTheAddressOut()
    {
        const QByteArray wrong = "code=" + QByteArray(access_->code().size(), '0') + "U";
        // Four failures answer 403; the fifth locks the address for 300 seconds.
        for (int i = 0; i < 4; ++i)
            QCOMPARE(fetch("POST", "/login", wrong).status, 403);
        Answer answer = fetch("POST", "/login", wrong);
        QCOMPARE(answer.status, 429);
        QCOMPARE(answer.json(), QJsonObject({{"error", "locked"}, {"retryAfter", 300}}));

        const QByteArray right = "code=" + access_->code().toLatin1();
        // now_ counts milliseconds: 240000 ms is 240 s of the 300 s lockout, which leaves the
        // retryAfter of 60 checked below. Even the right code is refused while locked.
        now_ += 4 * 60 * 1000;
        answer = fetch("POST", "/login", right);
        QCOMPARE(answer.status, 429);
        QCOMPARE(answer.json().value("retryAfter").toInt(), 60);
        QVERIFY(!answer.headers.contains("set-cookie"));

        // Now 300 s have passed in all, so the right code is accepted.
        now_ += 60 * 1000;
        QCOMPARE(fetch("POST", "/login", right).status, 204);
    }

    void wrongCodeAnswerWaitsWithoutHoldingTheServer()
    {
        // Ten minutes is far longer than the test runs, so the held answer cannot arrive on its
        // own.
        access_->setWrongCodeDelay(10 * 60 * 1000);
        // Sent without finish, so the request stays open while the others below are served.
        QNetworkReply* held = send("POST", "/login", "code=wrong");
        // The page and the session check are answered while the wrong
        // code's answer waits.
        QCOMPARE(fetch("GET", "/").status, 200);
        QCOMPARE(fetch("GET", "/session").status, 401);
        QVERIFY(!held->isFinished());
        // Stopping drops the connection; the held answer never goes out.
        server_->stop();
        const Answer answer = finish(held);
        // 0 is Answer's value for a connection that closed without any HTTP answer.
        QCOMPARE(answer.status, 0);
    }

    // In pageOrigin, "%1" becomes the server's origin and "%2" its port, so the https row differs
    // from the admitted row only in scheme. Only the first row is admitted.
    void webSocket_data()
    {
        QTest::addColumn<bool>("withCookie");
        QTest::addColumn<QString>("pageOrigin"); // %1: the server's own
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("admitted");
        QTest::newRow("session and own origin") << true << "%1" << "/ws" << true;
        QTest::newRow("no session") << false << "%1" << "/ws" << false;
        QTest::newRow("another origin") << true << "http://evil.example:8080" << "/ws" << false;
        QTest::newRow("another port") << true << "http://127.0.0.1:1" << "/ws" << false;
        QTest::newRow("https origin") << true << "https://127.0.0.1:%2" << "/ws" << false;
        QTest::newRow("no origin") << true << "" << "/ws" << false;
        QTest::newRow("another path") << true << "%1" << "/other" << false;
    }
    void webSocket()
    {
        QFETCH(bool, withCookie);
        QFETCH(QString, pageOrigin);
        QFETCH(QString, path);
        QFETCH(bool, admitted);
        // A session is made in every row, so "no session" tests a socket without the cookie while
        // a valid one exists.
        const QByteArray cookie = sessionCookie();
        QVERIFY(!cookie.isEmpty());
        pageOrigin.replace(QStringLiteral("%1"), origin())
            .replace(QStringLiteral("%2"), QString::number(server_->port()));

        // In refused rows the hub must never signal, not even briefly.
        QSignalSpy hubClients(hub_.get(), &RemoteHub::clientsChanged);
        auto socket = openSocket(withCookie ? cookie : QByteArray(), pageOrigin, path);
        if (!admitted) {
            waitUntilClosed(*socket);
            QVERIFY(!socket->property("handshaken").toBool());
            QCOMPARE(hubClients.size(), 0);
            QVERIFY(hub_->clientLabels().isEmpty());
            return;
        }
        // The hub labels each client by its peer address.
        QCOMPARE(hub_->clientLabels(), QStringList{QStringLiteral("127.0.0.1")});
        // A message goes to the hub and the hub's answer back to this page.
        QSignalSpy received(socket.get(), &QWebSocket::textMessageReceived);
        // The test only looks for a reply containing "id":7, whatever else it says. That shows the
        // message reached the hub and the answer came back to this socket.
        socket->sendTextMessage(QStringLiteral(R"({"type":"nothing such","id":7})"));
        QTRY_VERIFY_WITH_TIMEOUT(
            std::any_of(received.cbegin(), received.cend(),
                        [](const QList<QVariant>& message) {
                            return message.at(0).toString().contains(QStringLiteral(R"("id":7)"));
                        }),
            NetworkPatienceMs);
        // The page leaving tells the hub.
        socket->close();
        QTRY_VERIFY_WITH_TIMEOUT(hub_->clientLabels().isEmpty(), NetworkPatienceMs);
    }

    // Two sockets on one cookie are both admitted. A new code then drops them from the hub at
    // once, without waiting. It closes them with the policy-violated code, and the old cookie is
    // refused afterwards over both HTTP and WebSocket.
    void newCodeEndsEverySession()
    {
        const QByteArray cookie = sessionCookie();
        auto first = openSocket(cookie, origin());
        auto second = openSocket(cookie, origin());
        QCOMPARE(hub_->clientLabels().size(), 2);

        access_->newCode();
        QVERIFY(hub_->clientLabels().isEmpty());
        waitUntilClosed(*first);
        waitUntilClosed(*second);
        QCOMPARE(first->closeCode(), QWebSocketProtocol::CloseCodePolicyViolated);
        QCOMPARE(fetch("GET", "/session", {}, cookie).status, 401);
        auto again = openSocket(cookie, origin());
        waitUntilClosed(*again);
        QVERIFY(!again->property("handshaken").toBool());
        QVERIFY(hub_->clientLabels().isEmpty());
    }

    // Stopping signals runningChanged once with false, clears the URLs and the hub's clients, and
    // closes the socket. Starting again on the same port signals a second time. Sessions from
    // before the stop are refused afterwards.
    void stopsAndStartsAgain()
    {
        QSignalSpy running(server_.get(), &RemoteServer::runningChanged);
        const quint16 port = server_->port();
        const QByteArray cookie = sessionCookie();
        auto socket = openSocket(cookie, origin());
        QCOMPARE(hub_->clientLabels().size(), 1);

        server_->stop();
        QVERIFY(!server_->running());
        QVERIFY(server_->urls().isEmpty());
        QVERIFY(hub_->clientLabels().isEmpty());
        waitUntilClosed(*socket);
        QCOMPARE(running.size(), 1);
        QCOMPARE(running.at(0).at(0).toBool(), false);

        QString reason;
        // Restarting on the saved port shows that stop released it.
        QVERIFY2(server_->start(QHostAddress::LocalHost, port, &reason), qPrintable(reason));
        QCOMPARE(server_->port(), port);
        QCOMPARE(server_->urls(), QStringList{QStringLiteral("http://127.0.0.1:%1/").arg(port)});
        QCOMPARE(fetch("GET", "/").status, 200);
        QCOMPARE(fetch("GET", "/session", {}, cookie).status, 401);
        const QByteArray fresh = sessionCookie();
        auto again = openSocket(fresh, origin());
        QCOMPARE(hub_->clientLabels().size(), 1);
        QCOMPARE(running.size(), 2);
    }

    // A second server cannot take a port in use; it reports a reason and stays stopped, while the
    // first keeps serving.
    void aTakenPortIsRefusedWithAReason()
    {
        RemoteServer other(*hub_, *access_);
        QString reason;
        QVERIFY(!other.start(QHostAddress::LocalHost, server_->port(), &reason));
        QVERIFY(!reason.isEmpty());
        QVERIFY(!other.running());
        QCOMPARE(fetch("GET", "/").status, 200);
    }

    // For Any, every address is listed except the link-local fe80::1. Non-loopback addresses come
    // first in the given order, then the loopback ones. AnyIPv4 keeps only the IPv4 addresses, a
    // single address lists only itself, and IPv6 hosts are bracketed.
    void urlsForTheAddressListenedOn_data()
    {
        QTest::addColumn<QHostAddress>("listened");
        QTest::addColumn<QStringList>("urls");
        QTest::newRow("all interfaces")
            << QHostAddress(QHostAddress::Any)
            << QStringList{"http://192.168.1.5:8080/", "http://10.0.0.7:8080/",
                           "http://[2001:db8::5]:8080/", "http://127.0.0.1:8080/",
                           "http://[::1]:8080/"};
        QTest::newRow("all IPv4 interfaces")
            << QHostAddress(QHostAddress::AnyIPv4)
            << QStringList{"http://192.168.1.5:8080/", "http://10.0.0.7:8080/",
                           "http://127.0.0.1:8080/"};
        QTest::newRow("one interface") << QHostAddress(QStringLiteral("10.0.0.7"))
                                       << QStringList{"http://10.0.0.7:8080/"};
        QTest::newRow("one IPv6 interface") << QHostAddress(QStringLiteral("2001:db8::5"))
                                            << QStringList{"http://[2001:db8::5]:8080/"};
    }
    void urlsForTheAddressListenedOn()
    {
        QFETCH(QHostAddress, listened);
        QFETCH(QStringList, urls);
        const QList<QHostAddress> interfaces{
            QHostAddress(QStringLiteral("127.0.0.1")), QHostAddress(QStringLiteral("::1")),
            QHostAddress(QStringLiteral("192.168.1.5")), QHostAddress(QStringLiteral("fe80::1")),
            QHostAddress(QStringLiteral("10.0.0.7")), QHostAddress(QStringLiteral("2001:db8::5"))};
        // urlsFor is static and takes the interface addresses as an argument, so the test uses a
        // fixed list instead of the machine's.
        QCOMPARE(RemoteServer::urlsFor(listened, 8080, interfaces), urls);
    }
};

// The GUI-less main still provides the event loop that the sockets and the spies' waits need.
QTEST_GUILESS_MAIN(TestRemoteServer)
#include "tst_remoteserver.moc"
