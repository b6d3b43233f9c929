// SPDX-License-Identifier: GPL-3.0-or-later
// The web remote in a real browser (headless Chromium over its DevTools
// protocol) against the whole program on the simulated bus: log in with the
// code from the address, move a PEQ gain on a phone and see its frame on the
// wire and its value in the parameter set; change the value in the program
// and see the page follow; a second page (a tablet, its own cookies) on the
// same control; a program recalled from the page; malformed and out-of-range
// messages answered with nothing sent; foreign origins and wrong codes kept
// out. Each edit runs twice, so a first run's leftovers would show.

#include "CdpBrowser.h"
#include "JourneyOnBus.h"
#include "model/ValueCodes.h"
#include "remote/RemoteServer.h"
#include "shell/RemoteService.h"

#include <QAbstractButton>
#include <QJsonArray>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
constexpr int Group = 1;
constexpr int Channel = 2; // High
constexpr int Band = 2;
constexpr int PresetSlot = 2;

QString Quoted(const QString& text)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact))
        .mid(1)
        .chopped(1);
}

// What a person does to a typed box: focus, type, Enter, leave.
QString TypeInto(const char* id, const QString& text)
{
    return QStringLiteral("(() => { const el = document.getElementById('%1'); el.focus(); "
                          "el.value = %2; el.dispatchEvent(new Event('input', {bubbles: true})); "
                          "el.dispatchEvent(new KeyboardEvent('keydown', {key: 'Enter', bubbles: true})); "
                          "el.blur(); return true; })()")
        .arg(QString::fromLatin1(id), Quoted(text));
}

QString Choose(const char* id, int value)
{
    return QStringLiteral("(() => { const el = document.getElementById('%1'); el.value = '%2'; "
                          "el.dispatchEvent(new Event('change', {bubbles: true})); return true; })()")
        .arg(QString::fromLatin1(id))
        .arg(value);
}

QString ValueIs(const char* id, double value)
{
    return QStringLiteral("Math.abs(Number(document.getElementById('%1').value) - (%2)) < 0.001")
        .arg(QString::fromLatin1(id))
        .arg(value);
}

const char* GainBox = "peq-2-gain-value";

// The PEQ frames for the watched band on the wire from frame `from` on.
QList<LoggedFrame> BandFrames(const JourneyOnBus& bus, qsizetype from)
{
    QList<LoggedFrame> found;
    for (const LoggedFrame& frame : bus.log->framesWith(Cmd::PeqBand, from))
        if (frame.index == Band && frame.type == Channel - 1)
            found << frame;
    return found;
}

QByteArray BandBytes(const PeqBand& band)
{
    const PeqBandCode code = PeqBandData({band.frequency, band.gain, band.q, band.bypass != 0});
    return QByteArray(reinterpret_cast<const char*>(code.data()), qsizetype(code.size()));
}

struct RemoteOnBus {
    JourneyOnBus bus;
    CdpBrowser browser;
    QString base; // http://127.0.0.1:PORT/

    bool start(QString* why)
    {
        if (!bus.start({QStringLiteral("--preset"), QStringLiteral("3:%1:SHOW").arg(PresetSlot),
                        QStringLiteral("--preset"), QStringLiteral("7:%1:SHOW").arg(PresetSlot)},
                       QStringLiteral("3,7"))) {
            *why = QStringLiteral("the simulated bus did not start");
            return false;
        }
        RemoteService& remote = bus.window->remote();
        remote.setAddress(QStringLiteral("127.0.0.1"));
        remote.setPort(0);
        remote.setAllowChanges(true);
        if (!remote.start()) {
            *why = remote.lastError();
            return false;
        }
        base = QStringLiteral("http://127.0.0.1:%1/").arg(remote.server().port());
        if (!browser.start(why))
            return false;
        JourneyOnBus::click(bus.newGroup(Group), "SpeedButton1"); // Online
        return true;
    }

    // A page logged in through the code in its address, watching the channel.
    QString openWatching(int width, int height)
    {
        const QString page = browser.openPage(
            base + QStringLiteral("#code=") + bus.window->remote().code(), width, height, width < 600);
        if (page.isEmpty() ||
            !browser.waitFor(page, QStringLiteral("!!document.querySelector('#group-select option[value=\"%1\"]')")
                                       .arg(Group)))
            return {};
        browser.eval(page, Choose("group-select", Group));
        browser.eval(page, Choose("channel-select", Channel));
        return page;
    }

    PeqBand& band() { return bus.state().params.group(Group).peq[Channel - 1][Band - 1]; }
};
} // namespace

class TestRemoteJourneyOnBus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        if (CdpBrowser::Executable().isEmpty())
            QSKIP("chromium is not installed");
    }
    void pagesAndProgramEditTheSameBand();
    void pageRecallsAProgram();
    void badMessagesSendNothing();
    void strangersAreKeptOut();
};

void TestRemoteJourneyOnBus::pagesAndProgramEditTheSameBand()
{
    RemoteOnBus remote;
    QString why;
    QVERIFY2(remote.start(&why), qPrintable(why));
    QCOMPARE(remote.bus.state().groups.slot(Group).online, FlagOn);
    CdpBrowser& browser = remote.browser;
    const QString phone = remote.openWatching(390, 844);
    QVERIFY2(!phone.isEmpty(), qPrintable(browser.lastError()));

    for (const double gain : {-4.5, 3.2}) {
        const qsizetype before = remote.bus.log->frames().size();
        QVERIFY(browser.eval(phone, TypeInto(GainBox, QString::number(gain))));
        // Stored in the program's parameter set, and its frame on the wire.
        QTRY_COMPARE_WITH_TIMEOUT(remote.band().gain, gain, LongWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!BandFrames(remote.bus, before).isEmpty(), LongWaitMs);
        QCOMPARE(BandFrames(remote.bus, before).constLast().data, BandBytes(remote.band()));
    }

    // A change made in the program reaches the page.
    for (const double gain : {-7.0, 1.5}) {
        remote.band().gain = gain;
        QVERIFY2(browser.waitFor(phone, ValueIs(GainBox, gain)), "the page did not follow the program");
    }

    // A tablet with its own session joins; the last of two writers wins on both.
    const QString tablet = remote.openWatching(1024, 768);
    QVERIFY(!tablet.isEmpty());
    QVERIFY(browser.waitFor(tablet, ValueIs(GainBox, 1.5)));
    for (int run = 1; run <= 2; ++run) {
        const double first = run == 1 ? 2.0 : -2.0;
        const double last = run == 1 ? -6.5 : 6.5;
        QVERIFY(browser.eval(phone, TypeInto(GainBox, QString::number(first))));
        QVERIFY(browser.eval(tablet, TypeInto(GainBox, QString::number(last))));
        QTRY_COMPARE_WITH_TIMEOUT(remote.band().gain, last, LongWaitMs);
        QVERIFY(browser.waitFor(phone, ValueIs(GainBox, last)));
        QVERIFY(browser.waitFor(tablet, ValueIs(GainBox, last)));
        QTRY_VERIFY_WITH_TIMEOUT(!BandFrames(remote.bus, 0).isEmpty() &&
                                     BandFrames(remote.bus, 0).constLast().data ==
                                         BandBytes(remote.band()),
                                 LongWaitMs);
    }
    QVERIFY2(remote.bus.trouble().isEmpty(), qPrintable(remote.bus.trouble()));
}

void TestRemoteJourneyOnBus::pageRecallsAProgram()
{
    RemoteOnBus remote;
    QString why;
    QVERIFY2(remote.start(&why), qPrintable(why));
    CdpBrowser& browser = remote.browser;
    const QString phone = remote.openWatching(390, 844);
    QVERIFY(!phone.isEmpty());
    for (int run = 1; run <= 2; ++run) {
        const qsizetype before = remote.bus.log->frames().size();
        QVERIFY(browser.eval(phone, QStringLiteral("document.getElementById('programs-list').click(), true")));
        const QString recall = QStringLiteral("recall-%1").arg(PresetSlot);
        QVERIFY2(browser.waitFor(phone, QStringLiteral("!!document.getElementById('%1')").arg(recall),
                                 LongWaitMs),
                 "the page did not list the device's programs");
        QVERIFY(browser.eval(phone, QStringLiteral("document.getElementById('%1').click(), true").arg(recall)));
        QVERIFY(browser.waitFor(phone, QStringLiteral("!!document.getElementById('recall-yes') && "
                                                      "document.getElementById('recall-yes').offsetParent !== null")));
        QVERIFY(browser.eval(phone, QStringLiteral("document.getElementById('recall-yes').click(), true")));
        QTRY_VERIFY_WITH_TIMEOUT(!remote.bus.log->framesWith(Cmd::RecallProgram, before).isEmpty(),
                                 LongWaitMs);
        // Every member recalls the slot.
        QTRY_COMPARE_WITH_TIMEOUT(remote.bus.log->framesWith(Cmd::RecallProgram, before).size(), 2,
                                  LongWaitMs);
        for (const LoggedFrame& frame : remote.bus.log->framesWith(Cmd::RecallProgram, before))
            QCOMPARE(frame.data, QByteArray(1, char(PresetSlot)));
        QTRY_VERIFY_WITH_TIMEOUT(!remote.bus.window->session().bus().busy(), LongWaitMs);
    }
}

void TestRemoteJourneyOnBus::badMessagesSendNothing()
{
    RemoteOnBus remote;
    QString why;
    QVERIFY2(remote.start(&why), qPrintable(why));
    CdpBrowser& browser = remote.browser;
    const QString phone = remote.openWatching(390, 844);
    QVERIFY(!phone.isEmpty());
    const PeqBand stored = remote.band();
    CdpBrowser::wait(1000); // the Online's last frames are out
    const qsizetype before = remote.bus.log->frames().size();
    // The page's own session sends what a broken or hostile page might.
    const auto answers = browser.eval(phone, QStringLiteral(R"((async () => {
        const ws = new WebSocket('ws://' + location.host + '/ws');
        const answers = [];
        ws.onmessage = (e) => { const m = JSON.parse(e.data); if (m.type === 'error') answers.push(m); };
        await new Promise((ok) => { ws.onopen = ok; });
        for (const text of ['not json', '[1,2]', '{"type":"set","id":1}',
                '{"type":"set","id":2,"group":1,"channel":2,"param":"peqGain","band":2,"value":99}',
                '{"type":"set","id":3,"group":1,"channel":2,"param":"peqGain","band":9,"value":1}',
                '{"type":"set","id":4,"group":1,"channel":2,"param":"level","value":"loud"}',
                '{"type":"recall","id":5,"group":1,"slot":17}',
                '{"type":"launch","id":6}'])
            ws.send(text);
        const deadline = Date.now() + 10000;
        while (answers.length < 8 && Date.now() < deadline)
            await new Promise((ok) => setTimeout(ok, 50));
        ws.close();
        return answers.map((m) => m.message.length > 0);
    })())"));
    QVERIFY2(answers, qPrintable(browser.lastError()));
    QCOMPARE(answers->toArray().size(), 8);
    for (const QJsonValue& clear : answers->toArray())
        QVERIFY(clear.toBool());
    CdpBrowser::wait(1000);
    QCOMPARE(remote.bus.log->frames().size(), before);
    QCOMPARE(remote.band(), stored);
}

void TestRemoteJourneyOnBus::strangersAreKeptOut()
{
    RemoteOnBus remote;
    QString why;
    QVERIFY2(remote.start(&why), qPrintable(why));
    CdpBrowser& browser = remote.browser;
    const QString phone = remote.openWatching(390, 844);
    QVERIFY(!phone.isEmpty());

    // A page of another origin does not get a WebSocket, whatever it sends.
    const QString stranger = browser.openPage(QStringLiteral("data:text/html,<p>elsewhere</p>"));
    const auto opened = browser.eval(stranger, QStringLiteral(R"((async () => {
        const ws = new WebSocket('%1ws'.replace('http', 'ws'));
        return await new Promise((done) => {
            ws.onopen = () => done(true);
            ws.onerror = () => done(false);
            ws.onclose = () => done(false);
        });
    })())").arg(remote.base));
    QVERIFY(opened);
    QVERIFY(!opened->toBool());

    // Wrong codes: told so, then locked out; the right code is no key then.
    const QString guesser = browser.openPage(remote.base);
    QVERIFY(browser.waitFor(guesser, QStringLiteral("!!document.getElementById('login-code') && "
                                                    "document.getElementById('login-code').offsetParent !== null")));
    QStringList told;
    for (int attempt = 1; attempt <= 5; ++attempt) {
        QVERIFY(browser.eval(guesser, QStringLiteral(
            "document.getElementById('login-message').textContent = '', "
            "document.getElementById('login-code').value = 'AAAAA-AAAAA', "
            "document.getElementById('login-submit').click(), true")));
        const QString message = QStringLiteral("document.getElementById('login-message').textContent");
        QVERIFY(browser.waitFor(guesser, message + QStringLiteral(".length > 0")));
        told << browser.eval(guesser, message)->toString();
    }
    QCOMPARE(told.first(), QStringLiteral("Wrong code"));
    QVERIFY2(told.last().contains(QStringLiteral("try again")), qPrintable(told.join(u'|')));
    const auto status = browser.eval(guesser, QStringLiteral(
        "fetch('/login', {method: 'POST', headers: {'Content-Type': 'application/x-www-form-urlencoded'}, "
        "body: 'code=%1'}).then((r) => r.status)").arg(remote.bus.window->remote().code()));
    QVERIFY(status);
    QCOMPARE(status->toInt(), 429);
    // The phone that logged in before keeps its session.
    QVERIFY(browser.waitFor(phone, QStringLiteral("fetch('/session').then((r) => r.status === 200)")));
}

QTEST_MAIN(TestRemoteJourneyOnBus)
#include "tst_remotejourneyonbus.moc"
