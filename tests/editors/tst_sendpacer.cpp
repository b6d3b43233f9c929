// SPDX-License-Identifier: GPL-3.0-or-later
// The send pacing shared by the editors and the array gain, driven tick by
// tick by hand.

#include "editors/SendPacer.h"
#include "groups/ArrayGainControl.h"

#include <QStringList>
#include <QTest>

using namespace sorvane;

// Drives SendPacer by hand through a gate lambda and a send callback, and drives ArrayGainControl
// through a counting callback; nothing runs on a timer.
class TestSendPacer : public QObject
{
    Q_OBJECT
private slots:
    void script_data();
    void script();
    void sendNowAsksTheGate();
    void framesPendingGate();
    void arrayGainSendsOnlyWhatTheUserMoved();
};

// A script of steps, separated by spaces:
//   m<k>:<n>  mark kind k for n ticks      h<k> / r<k>  hold / release kind k
//   G- / G+   close / open the gate        c            clear everything
//   t         one tick                       f            flush (sent, listed like a tick)
// The result lists, per tick, the kinds sent ("-" for none), ticks separated by "|".
void TestSendPacer::script_data()
{
    // The rows set out the rules. A mark sends its kind on each of the next n ticks, and a new
    // mark restarts the count. A held kind goes out every tick, and its mark counts down only
    // after release. Kinds due together go out in ascending order. A closed gate skips the send
    // while the count still falls. clear drops marks and holds.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("sent");
    QTest::newRow("a move is sent on the next two ticks") << "m0:2 t t t"
                                                          << "0|0|-";
    QTest::newRow("a key release is sent once") << "m0:1 t t"
                                                << "0|-";
    QTest::newRow("a new mark restarts the countdown") << "m0:2 t m0:2 t t t"
                                                       << "0|0|0|-";
    QTest::newRow("dragging sends every tick, release twice more") << "h0 m0:1 t t t r0 m0:2 t t t"
                                                                   << "0|0|0|0|0|-";
    QTest::newRow("two kinds pending are served in order") << "m1:1 m0:2 t t"
                                                           << "01|0";
    QTest::newRow("gate closed on one tick, open on the next") << "m0:2 G- t G+ t t"
                                                               << "-|0|-";
    QTest::newRow("a closed gate still counts down") << "m0:1 G- t G+ t"
                                                     << "-|-";
    QTest::newRow("hidden window clears everything") << "m0:2 h1 m2:1 c t"
                                                     << "-";
    // The scripts use kinds 0 to 2; 7 and -1 fall outside that range and are ignored.
    QTest::newRow("unknown kinds are ignored") << "m7:2 h-1 t"
                                               << "-";
    // A flush sends every pending kind past a closed gate, ends holds, and leaves nothing for the
    // next tick, even with kind 0 still held.
    QTest::newRow("a closing window sends what is pending, gate or not") << "m2:2 h0 G- f t"
                                                                         << "02|-";
    QTest::newRow("nothing pending, nothing flushed") << "m0:1 t f"
                                                      << "0|-";
}

void TestSendPacer::script()
{
    QFETCH(QString, steps);
    QFETCH(QString, sent);

    bool gateOpen = true;
    QString thisTick;
    QStringList ticks;
    SendPacer pacer(
        3, [&gateOpen] { return gateOpen; },
        [&thisTick](int kind) { thisTick += QString::number(kind); });
    for (const QString& step : steps.split(' ')) {
        const QChar op = step[0];
        const QStringList args = step.mid(1).split(':');
        if (op == 'm')
            pacer.mark(args[0].toInt(), args[1].toInt());
        else if (op == 'h')
            pacer.setHeld(args[0].toInt(), true);
        else if (op == 'r')
            pacer.setHeld(args[0].toInt(), false);
        else if (op == 'G')
            gateOpen = args[0] == "+";
        else if (op == 'c')
            pacer.clear();
        else if (op == 't' || op == 'f') {
            if (op == 't')
                pacer.tick();
            else
                pacer.flush();
            // Each t or f adds exactly one entry, "-" if the callback saw no kind, so the expected
            // string has one field per tick or flush.
            ticks << (thisTick.isEmpty() ? QStringLiteral("-") : thisTick);
            thisTick.clear();
        }
    }
    QCOMPARE(ticks.join('|'), sent);
    // Every script must end with nothing marked or held.
    QVERIFY(pacer.idle());
}

// sendNow sends only through an open gate and returns whether it did. It leaves the mark's
// countdown of 2 as it was.
void TestSendPacer::sendNowAsksTheGate()
{
    bool open = false;
    int sends = 0;
    SendPacer pacer(
        1, [&open] { return open; }, [&sends](int) { ++sends; });
    pacer.mark(0, 2);
    QVERIFY(!pacer.sendNow(0));
    open = true;
    QVERIFY(pacer.sendNow(0));
    QCOMPARE(sends, 1);
    QCOMPARE(pacer.countdown(0), 2); // an immediate send leaves the countdown alone
}

// FewerFramesPendingThan(link, n) opens the gate while framesPending is below n. With 2 pending,
// the limit of 3 passes and the limit of 1 does not; 3 fails the limit of 3, and 0 passes the
// limit of 1. Two of the four calls send.
void TestSendPacer::framesPendingGate()
{
    LinkShared link;
    int sends = 0;
    SendPacer idleOnly(1, SendPacer::FewerFramesPendingThan(link, 1), [&sends](int) { ++sends; });
    SendPacer belowThree(1, SendPacer::FewerFramesPendingThan(link, 3), [&sends](int) { ++sends; });
    link.framesPending = 2;
    QVERIFY(!idleOnly.sendNow(0));
    QVERIFY(belowThree.sendNow(0));
    link.framesPending = 3;
    QVERIFY(!belowThree.sendNow(0));
    link.framesPending = 0;
    QVERIFY(idleOnly.sendNow(0));
    QCOMPARE(sends, 2);
}

// A slider change counts only while dragging; a change made from code sends nothing. Two changes
// while dragging are sent once. tick's argument is whether the slider still has focus: true keeps
// the drag going and false ends it.
void TestSendPacer::arrayGainSendsOnlyWhatTheUserMoved()
{
    int sends = 0;
    ArrayGainControl gain([&sends] { ++sends; });
    gain.sliderChanged(); // moved from code: nothing to send
    gain.tick(false);
    QCOMPARE(sends, 0);

    gain.setDragging(true);
    gain.sliderChanged();
    gain.sliderChanged();
    gain.tick(true);
    gain.tick(true);
    QCOMPARE(sends, 1);
    QVERIFY(gain.dragging()); // still has the focus

    gain.tick(false);
    QVERIFY(!gain.dragging());
    // typed returns a slider position and queues a send, which the following tick puts out.
    QCOMPARE(gain.typed(-12.5), 575);
    gain.tick(false);
    QCOMPARE(sends, 2);
}

QTEST_GUILESS_MAIN(TestSendPacer)
#include "tst_sendpacer.moc"
