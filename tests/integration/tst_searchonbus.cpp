// SPDX-License-Identifier: GPL-3.0-or-later
// The bus search and the level display against the simulated bus.

#include "BusSession.h"
#include "OnlineGroup.h"
#include "discovery/BusSearch.h"
#include "editors/LevelDisplay.h"
#include "link/WaitPumping.h"

#include <QElapsedTimer>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
struct Grid {
    QMap<std::pair<int, int>, QString> cells;
    QString at(int row, int column) const { return cells.value({row, column}); }
};

SearchView GridView(Grid& grid)
{
    SearchView view;
    view.setCell = [&grid](int row, int column, const QString& text) {
        grid.cells[{row, column}] = text;
    };
    view.clearRows = [&grid] { grid.cells.clear(); };
    view.searchingText = QStringLiteral("Search...");
    view.noDeviceText = QStringLiteral("No device...");
    view.foundSuffix = QStringLiteral("........OK");
    return view;
}

// The level display with its timers held: the test serves the ticks.
struct HandTickedLevels {
    static constexpr int Never = 24 * 60 * 60 * 1000;
    LevelDisplay display;
    explicit HandTickedLevels(Session& session) : display(session)
    {
        display.startTimer().setInterval(Never);
        display.pollTimer().setInterval(Never);
    }
    // Polls, then gives the device time to answer before the next tick.
    void poll(int answerMs = 60)
    {
        display.pollTick();
        WaitPumping(answerMs);
    }
    // The link's idle counter runs up, one 50 ms tick at a time.
    void idleTicks(int count)
    {
        for (int i = 0; i < count; ++i)
            display.startTick();
    }
};

int LevelRequests(const BusSession& bus)
{
    bus.link->waitForFrames(1);
    WaitPumping(30);
    return int(bus.framesWith(Cmd::LevelRequest).size());
}
} // namespace

class TestSearchOnBus : public QObject
{
    Q_OBJECT
private slots:
    void listsTheDevicesThatAnswer();
    void stopEndsAfterTheIdBeingPolled();
    void lastRangeEndsAt97();
    void temperatures_data();
    void temperatures();
    void levelPollingFollowsTheIdleLink();
};

void TestSearchOnBus::listsTheDevicesThatAnswer()
{
    BusSession bus;
    QVERIFY(bus.start({"--ids", "3,17,40", "--skip-presence", "17:2"}));
    bus.state.groups.current = 2;
    Grid grid;
    BusSearch search(*bus.session, GridView(grid));
    for (int run = 1; run <= 2; ++run) {
        search.run(1, 32);
        QCOMPARE(grid.at(1, 0), QString("1"));
        QCOMPARE(grid.at(1, 1), QString("3........OK"));
        QCOMPARE(grid.at(2, 0), QString("2"));
        QCOMPARE(grid.at(2, 1), QString("17........OK"));
        QCOMPARE(grid.at(3, 0), QString());
        QCOMPARE(grid.at(3, 1), QString("No device..."));
        QCOMPARE(grid.at(4, 1), QString());
        for (int g = 1; g <= 10; ++g)
            QCOMPARE(bus.state.groups.slot(g).online, 0);
        QCOMPARE(bus.state.groups.current, 2);
    }

    // Three queries for an ID that does not answer, one for one that does.
    // Device 17 ignores its first two queries only: the first run needs all
    // three, the second one.
    QTRY_COMPARE(bus.probeRuns().size(), 2);
    QTRY_COMPARE(bus.probeRuns().last().last().device, 32);
    const auto runs = bus.probeRuns();
    for (int run = 0; run < runs.size(); ++run) {
        QMap<int, int> queries;
        for (const auto& frame : runs[run])
            ++queries[frame.device];
        QCOMPARE(queries[3], 1);
        QCOMPARE(queries[4], 3);
        QCOMPARE(queries[17], run == 0 ? 3 : 1);
    }
}

void TestSearchOnBus::stopEndsAfterTheIdBeingPolled()
{
    BusSession bus;
    QVERIFY(bus.start({"--ids", "2"}));
    bus.state.groups.current = 1;
    Grid grid;
    BusSearch search(*bus.session, GridView(grid));
    bus.session->hooks.setProgress = [&search](int value) {
        if (value == 16) // the fifth ID
            search.stop();
    };
    search.run(1, 32);
    auto highest = [&bus] {
        int id = 0;
        for (const auto& frame : bus.framesWith(Cmd::Presence))
            id = std::max(id, frame.device);
        return id;
    };
    QTRY_COMPARE(highest(), 5);
    QCOMPARE(grid.at(1, 1), QString("2........OK"));
    QCOMPARE(grid.at(2, 1), QString("No device..."));
}

void TestSearchOnBus::lastRangeEndsAt97()
{
    BusSession bus;
    QVERIFY(bus.start({"--ids", "225,226,227,228,229,230,231,232,233,234,235,236,237,238,239,240,"
                                "241,242,243,244,245,246,247,248,249,250,251,252,253,254,255"}));
    bus.state.groups.current = 8;
    Grid grid;
    BusSearch(*bus.session, GridView(grid)).run(225, 255);
    QTRY_COMPARE(bus.probeRuns().value(0).value(30).device, 255);
    QCOMPARE(bus.framesWith(Cmd::Presence).size(), 31);
    const auto& progress = bus.progress;
    QCOMPARE(progress.mid(progress.size() - 3), (QList<int>{97, 100, 0}));
    QCOMPARE(grid.at(31, 1), QString("255........OK"));
}

void TestSearchOnBus::temperatures_data()
{
    QTest::addColumn<int>("byte");
    QTest::addColumn<int>("degrees");
    QTest::addColumn<QString>("text");
    QTest::newRow("25") << 25 << 25 << "25℃";
    QTest::newRow("200") << 200 << 56 << "56℃";
    QTest::newRow("0") << 0 << 0 << "0℃";
    QTest::newRow("128") << 128 << 128 << "128℃";
    QTest::newRow("129") << 129 << 127 << "127℃";
}

void TestSearchOnBus::temperatures()
{
    QFETCH(int, byte);
    QFETCH(int, degrees);
    QFETCH(QString, text);
    QCOMPARE(TemperatureFromByte(std::uint8_t(byte)), degrees);
    QCOMPARE(TemperatureText(degrees), text);
}

void TestSearchOnBus::levelPollingFollowsTheIdleLink()
{
    BusSession bus;
    QVERIFY(bus.start({"--ids", "12", "--temperature", "200"}));
    MarkGroupOnline(bus.state, SingleDeviceGroup, 12);
    bus.state.groups.slot(SingleDeviceGroup).deviceIdBox = 12;
    QVERIFY(bus.link->openPort());

    QList<QList<int>> meters;
    QString temperature;
    HandTickedLevels levels(*bus.session);
    LevelDisplay& display = levels.display;
    LevelView view;
    view.exists = [] { return true; };
    view.visible = [] { return true; };
    view.setMeters = [&](int in, int high, int low) { meters.append({in, high, low}); };
    view.setTemperature = [&](int, const QString& text) { temperature = text; };
    display.setView(view);

    // Switching the display on polls at once; the answer shows on the next tick.
    display.SetLevelDisplay(true);
    levels.idleTicks(1);
    QVERIFY(display.polling());
    levels.poll();
    levels.poll();
    QCOMPARE(LevelRequests(bus), 2);
    QCOMPARE(temperature, QString("56℃"));

    // A command stops the polling; it starts again 99 ticks (4.95 s) later.
    CommandPacket gain = MakeCommand(Cmd::Gain, 0, {0, 0, 0xAA});
    gain.Type = 0;
    bus.session->bus().SendCommand(gain, SingleDeviceGroup);
    levels.idleTicks(98);
    QVERIFY(!display.polling());
    levels.idleTicks(1);
    QVERIFY(display.polling());

    // While an operation runs on the bus, no poll goes out.
    Operate(*bus.session, [&](Operation&) { levels.poll(); });
    QCOMPARE(LevelRequests(bus), 2);

    // A device that stops answering leaves the meters for eight ticks
    // (about two seconds), then 0.
    levels.poll();
    levels.poll();
    QCOMPARE(LevelRequests(bus), 4);
    QCOMPARE(bus.sim.control("silence 12 on"), QString("OK silence 12 on"));
    levels.poll(); // its answer still comes
    const QList<int> last = meters.last();
    QVERIFY(last != (QList<int>{0, 0, 0}));
    for (int tick = 1; tick <= 8; ++tick)
        levels.poll(5);
    QCOMPARE(meters.last(), last);
    levels.poll(5);
    QCOMPARE(meters.last(), (QList<int>{0, 0, 0}));
    display.SetLevelDisplay(false);
    QVERIFY(!display.started());
    QVERIFY(!display.polling());
}

QTEST_GUILESS_MAIN(TestSearchOnBus)
#include "tst_searchonbus.moc"
