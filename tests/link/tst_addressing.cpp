/*
 * Checks how AddressCurrentGroup turns a group tag into the packet's sub-address range, the
 * current group, the device id and the link flags of an AppState. Each case starts from a fresh
 * AppState, calls the function with a tag or std::nullopt, and compares fields afterwards, so a
 * group chosen earlier only carries over within one case.
 */
#include "session/Addressing.h"

#include <QTest>

using namespace sorvane;

class TestAddressing : public QObject
{
    Q_OBJECT
private slots:
    void ranges_data();
    void ranges();
    void tags_data();
    void tags();
    void listAddressMode();
    void onlineWindowConnectsTheLink();
    void noGroupEverActive();
};

// Groups 1 to 8 take 32-wide bands, low = (g-1)*32+1 and high = g*32, so group 4 gives 97..128;
// group 8 stops at 255 rather than 256, group 9 spans 1..255 and group 10 addresses 0..0.
void TestAddressing::ranges_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::newRow("1") << 1 << 1 << 32;
    QTest::newRow("2") << 2 << 33 << 64;
    QTest::newRow("4") << 4 << 97 << 128;
    QTest::newRow("7") << 7 << 193 << 224;
    QTest::newRow("8") << 8 << 225 << 255;
    QTest::newRow("9") << 9 << 1 << 255;
    QTest::newRow("10") << 10 << 0 << 0;
}

void TestAddressing::ranges()
{
    QFETCH(int, group);
    QFETCH(int, low);
    QFETCH(int, high);
    AppState state;
    AddressCurrentGroup(state, group);
    QCOMPARE(state.groups.current, group);
    QCOMPARE(state.packet.SubAddress1, low);
    QCOMPARE(state.packet.SubAddress2, high);
}

void TestAddressing::tags_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("group");
    // Out-of-range tags are clamped, not refused: 0 lands on group 1 and 12 on group 10.
    QTest::newRow("0 counts as 1") << 0 << 1;
    QTest::newRow("above 10 counts as 10") << 12 << 10;
    QTest::newRow("3") << 3 << 3;
}

void TestAddressing::tags()
{
    QFETCH(int, tag);
    QFETCH(int, group);
    AppState state;
    AddressCurrentGroup(state, tag);
    QCOMPARE(state.groups.current, group);
    // With no active window the group stays.
    AddressCurrentGroup(state, std::nullopt);
    QCOMPARE(state.groups.current, group);
}

// With list mode on, DeviceId comes from the group's members by listIndex: index 2 gives the
// second member, 45, and index 3, past the two members, gives 0; group 10 takes its deviceIdBox
// instead.
void TestAddressing::listAddressMode()
{
    AppState state;
    state.packet.DeviceId = 77;
    state.groups.slot(2).members = {40, 45};
    AddressCurrentGroup(state, 2);
    QCOMPARE(state.packet.DeviceId, 77); // mode off: as the caller set it

    state.groups.listAddressMode = FlagOn;
    AddressCurrentGroup(state, 2);
    QCOMPARE(state.packet.DeviceId, 40);
    state.groups.listIndex = 2;
    AddressCurrentGroup(state, 2);
    QCOMPARE(state.packet.DeviceId, 45);
    state.groups.listIndex = 3;
    AddressCurrentGroup(state, 2);
    QCOMPARE(state.packet.DeviceId, 0);

    state.groups.slot(10).deviceIdBox = 17;
    AddressCurrentGroup(state, 10);
    QCOMPARE(state.packet.DeviceId, 17);
}

void TestAddressing::onlineWindowConnectsTheLink()
{
    AppState state;
    AddressCurrentGroup(state, 5);
    QCOMPARE(state.link.linkConnected.load(), 0);
    QCOMPARE(state.transmitEnabled, 0);
    // Addressing a group whose window is online is what raises linkConnected and transmitEnabled;
    // before that both stay 0.
    state.groups.slot(5).windowOnline = FlagOn;
    AddressCurrentGroup(state, 5);
    QCOMPARE(state.link.linkConnected.load(), 1);
    QCOMPARE(state.transmitEnabled, FlagOn);
}

void TestAddressing::noGroupEverActive()
{
    AppState state;
    state.packet.SubAddress1 = 9;
    state.groups.slot(1).windowOnline = FlagOn;
    // With no tag and no earlier group nothing is addressed: current stays 0, SubAddress1 keeps 9,
    // and slot 1's online window does not connect the link.
    AddressCurrentGroup(state, std::nullopt);
    QCOMPARE(state.groups.current, 0);
    QCOMPARE(state.packet.SubAddress1, 9);
    QCOMPARE(state.link.linkConnected.load(), 0);
}

QTEST_APPLESS_MAIN(TestAddressing)
#include "tst_addressing.moc"
