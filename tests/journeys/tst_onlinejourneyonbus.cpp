// SPDX-License-Identifier: GPL-3.0-or-later
// Going online through the real windows on the simulated bus: the status bar
// says whom the scan found, the window says so when nobody answered, and the
// position lamps name the device behind each position. Each Online runs twice
// with another group's window open, so a first run's outcome cannot linger.

#include "JourneyOnBus.h"
#include "Ser2Net.h"

#include <QAccessible>
#include <QLabel>
#include <QSpinBox>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// Reads the main window's status bar label, which shows what the most recent Online from any group
// window found; the tests read it right after each click for that reason.
QString StatusOutcome(const JourneyOnBus& bus)
{
    return bus.window->findChild<QLabel*>(QStringLiteral("OnlineOutcomeStatus"))->text();
}

// Returns the label itself so callers can check whether it is shown: it stays hidden when the scan
// found a device, and shows the same text as the status bar when nobody answered.
QLabel* WindowOutcome(GroupWindow* window)
{
    return window->findChild<QLabel*>(QStringLiteral("OnlineOutcome"));
}

// Uses the accessible name of lamp "kid<position>". It reads "ID n" before any Online, then "ID n:
// answered" or "ID n: no answer".
QString LampName(GroupWindow* window, int position)
{
    QWidget* lamp = window->findChild<QWidget*>(QStringLiteral("kid%1").arg(position));
    return QAccessible::queryAccessibleInterface(lamp)->text(QAccessible::Name);
}
} // namespace

class TestOnlineJourneyOnBus : public QObject
{
    Q_OBJECT
private slots:
    void onlineSaysWhomItFound();
    void singleDeviceOnlineSaysWhetherItAnswered();
    void onlineThroughADeviceServer_data();
    void onlineThroughADeviceServer();
};

void TestOnlineJourneyOnBus::onlineSaysWhomItFound()
{
    JourneyOnBus bus;
    // Only IDs 3, 7 and 12 answer on the simulated bus, so group 2, whose range is IDs 33-64,
    // finds nobody.
    QVERIFY(bus.start({}, QStringLiteral("3,7,12")));
    GroupWindow* first = bus.newGroup(1);
    GroupWindow* second = bus.newGroup(2);
    QCOMPARE(LampName(first, 3), QStringLiteral("ID 3"));
    // Group 2 numbers its positions from ID 33, so position 3 is ID 35 (33 + 3 - 1).
    QCOMPARE(LampName(second, 3), QStringLiteral("ID 35"));
    for (int run = 1; run <= 2; ++run) {
        JourneyOnBus::click(first, "SpeedButton1"); // Online
        QCOMPARE(StatusOutcome(bus), QStringLiteral("Found 3, 7, 12"));
        QVERIFY(WindowOutcome(first)->isHidden());
        QCOMPARE(LampName(first, 3), QStringLiteral("ID 3: answered"));
        QCOMPARE(LampName(first, 4), QStringLiteral("ID 4: no answer"));
        // The tooltip carries the same text as the accessible name.
        QCOMPARE(first->findChild<QWidget*>(QStringLiteral("kid12"))->toolTip(),
                 QStringLiteral("ID 12: answered"));

        // The second group's Online replaces the status bar text that the first group's scan left
        // there.
        JourneyOnBus::click(second, "SpeedButton1");
        const QString nobody = QStringLiteral("No device answered on IDs 33-64 (COM5)");
        QCOMPARE(StatusOutcome(bus), nobody);
        QVERIFY(WindowOutcome(second)->isVisible());
        QCOMPARE(WindowOutcome(second)->text(), nobody);
        QCOMPARE(LampName(second, 1), QStringLiteral("ID 33: no answer"));
        // The first window keeps what its own Online found.
        QVERIFY(WindowOutcome(first)->isHidden());
        QCOMPARE(LampName(first, 7), QStringLiteral("ID 7: answered"));
    }
}

void TestOnlineJourneyOnBus::singleDeviceOnlineSaysWhetherItAnswered()
{
    JourneyOnBus bus;
    QVERIFY(bus.start({}, QStringLiteral("7")));
    GroupWindow* single = bus.newGroup(10);
    auto* idBox = single->findChild<QSpinBox*>(QStringLiteral("SpinEdit1"));
    for (int run = 1; run <= 2; ++run) {
        // The ID is set again at the start of each run because the previous run ended on 99.
        idBox->setValue(7);
        JourneyOnBus::click(single, "SpeedButton3"); // Online
        QCOMPARE(StatusOutcome(bus), QStringLiteral("Found 7"));
        QVERIFY(WindowOutcome(single)->isHidden());
        // Goes offline between the two Onlines so each run starts from the same offline state.
        JourneyOnBus::click(single, "SpeedButton4"); // Offline

        idBox->setValue(99);
        JourneyOnBus::click(single, "SpeedButton3");
        // A single-device scan names the one ID it tried, where a group scan names a range of IDs.
        QCOMPARE(StatusOutcome(bus), QStringLiteral("No device answered on ID 99 (COM5)"));
        QVERIFY(WindowOutcome(single)->isVisible());
    }
}

void TestOnlineJourneyOnBus::onlineThroughADeviceServer_data()
{
    QTest::addColumn<Ser2Net::Mode>("mode");
    QTest::newRow("raw TCP") << Ser2Net::Mode::Raw;
    QTest::newRow("RFC 2217") << Ser2Net::Mode::Rfc2217;
}

void TestOnlineJourneyOnBus::onlineThroughADeviceServer()
{
    // Without a ser2net binary the test is skipped instead of failing.
    if (Ser2Net::program().isEmpty())
        QSKIP("ser2net is not installed (Debian package ser2net): no serial device server to "
              "test against");
    QFETCH(Ser2Net::Mode, mode);
    Ser2Net server;
    JourneyOnBus bus;
    // When the bus asks for a port for its link path, ser2net is started on that path in the row's
    // mode and its address is returned. An empty string comes back if the server did not start.
    bus.portFor = [&](const QString& linkPath) {
        return server.start(linkPath, mode) ? server.address() : QString();
    };
    QVERIFY(bus.start({}, QStringLiteral("3,7,12")));
    // The server's own output goes into the failure message, so a server that failed to start can
    // be diagnosed.
    QVERIFY2(server.port() != 0 && !server.address().isEmpty(), qPrintable(server.output()));
    GroupWindow* first = bus.newGroup(1);
    JourneyOnBus::click(first, "SpeedButton1"); // Online
    QCOMPARE(StatusOutcome(bus), QStringLiteral("Found 3, 7, 12"));
    QCOMPARE(bus.state().groups.slot(1).windowOnline, FlagOn);
    // The server path has to be as quiet as a direct line: the link reports no line problems at
    // all.
    QVERIFY(bus.lineProblems.isEmpty());
}

QTEST_MAIN(TestOnlineJourneyOnBus)
#include "tst_onlinejourneyonbus.moc"
