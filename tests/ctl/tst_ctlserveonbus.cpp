// SPDX-License-Identifier: GPL-3.0-or-later
// sorvane-ctl serve on the simulated bus: it brings the group online, serves
// the remote's page, and a stop request ends it cleanly: the connections end
// as at the program's exit, exit status 0.

#include "CtlBus.h"
#include "CtlOnBus.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

using namespace sorvane;
using namespace sorvane::ctltest;

namespace
{
constexpr int TryEveryMs = 50;
// A served page that never answers fails the test instead of hanging it.
constexpr int GiveUpMs = 120 * 1000;

int FreePort()
{
    QTcpServer probe;
    return probe.listen(QHostAddress::Any, 0) ? probe.serverPort() : 0;
}

// Asks for GET / until the served page answers and `ready` holds, then asks
// the tool to stop as Ctrl-C does.
class PageVisitor : public QObject
{
public:
    PageVisitor(int port, std::function<bool()> ready)
        : url_(QStringLiteral("http://127.0.0.1:%1/").arg(port)), ready_(std::move(ready))
    {
        tries_.setInterval(TryEveryMs);
        connect(&tries_, &QTimer::timeout, this, [this] { tryOnce(); });
        tries_.start();
        giveUp_.setSingleShot(true);
        connect(&giveUp_, &QTimer::timeout, this, [this] { stop(); });
        giveUp_.start(GiveUpMs);
    }

    int status = 0;

private:
    void tryOnce()
    {
        if (status != 0 && ready_())
            stop();
        if (pending_ || status != 0)
            return;
        pending_ = true;
        QNetworkReply* reply = network_.get(QNetworkRequest(QUrl(url_)));
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            reply->deleteLater();
            pending_ = false;
            const int code = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            if (code != 0)
                status = code;
        });
    }

    void stop()
    {
        tries_.stop();
        giveUp_.stop();
        ctl::CtlBus::requestStop();
    }

    QString url_;
    std::function<bool()> ready_;
    QNetworkAccessManager network_;
    QTimer tries_;
    QTimer giveUp_;
    bool pending_ = false;
};
} // namespace

class TestCtlServeOnBus : public QObject
{
    Q_OBJECT
private slots:
    void servesUntilStoppedThenEndsTheConnections();
    void portInUseFails();
};

void TestCtlServeOnBus::servesUntilStoppedThenEndsTheConnections()
{
    SimulatedRig rig;
    QVERIFY(rig.start({"--ids", "3,7"}));
    const int port = FreePort();
    QVERIFY(port > 0);

    // Online has ended once the closing connects went out after the first.
    const auto online = [&rig] {
        int connects = 0;
        for (const auto& frame : rig.framesWith(Cmd::Connection))
            connects += frame.index == ConnectionIndex::Connect ? 1 : 0;
        return connects >= 4;
    };
    PageVisitor visitor(port, online);
    const CtlRun run = RunCtlInProcess({"serve", "--port", rig.link, "--group", "1-32",
                                        "--http-port", QString::number(port), "--code",
                                        "abcde-fghjk", "--listen", "127.0.0.1"});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QCOMPARE(visitor.status, 200);
    const QString out = QString::fromUtf8(run.out);
    QVERIFY2(out.contains(QStringLiteral("http://127.0.0.1:%1/#code=ABCDEFGHJK").arg(port)),
             qPrintable(out));
    QVERIFY(out.contains(QStringLiteral("ABCDE-FGHJK")));
    QVERIFY2(run.err.contains(QStringLiteral("online: 3, 7")), qPrintable(run.err));

    // Online asked the group's IDs and connected; the end went out last.
    QTRY_VERIFY(!rig.framesWith(Cmd::Connection).isEmpty());
    QTRY_COMPARE(rig.framesWith(Cmd::Connection).last().index, int(ConnectionIndex::End));
    QSet<int> asked;
    for (const auto& frame : rig.framesWith(Cmd::Presence))
        asked.insert(frame.device);
    QVERIFY(asked.contains(3) && asked.contains(7) && asked.contains(32));
    QVERIFY(!asked.contains(33));

    // The port is closed: the next run opens it again.
    const CtlRun scan = RunCtlInProcess({"scan", "--port", rig.link, "--range", "1-8"});
    QVERIFY2(scan.exitCode == 0, qPrintable(scan.err));
    QCOMPARE(QString::fromUtf8(scan.out).count(QLatin1Char('\n')), 2);
}

void TestCtlServeOnBus::portInUseFails()
{
    SimulatedRig rig;
    QVERIFY(rig.start({"--ids", "3"}));
    QTcpServer holder;
    QVERIFY(holder.listen(QHostAddress::Any, 0));
    const CtlRun run = RunCtlInProcess(
        {"serve", "--port", rig.link, "--http-port", QString::number(holder.serverPort())});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("cannot serve on port %1").arg(holder.serverPort())),
             qPrintable(run.err));
}

QTEST_MAIN(TestCtlServeOnBus)
#include "tst_ctlserveonbus.moc"
