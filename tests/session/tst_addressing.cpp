// SPDX-License-Identifier: GPL-3.0-or-later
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
    void editDevice();
};

// Groups 1 to 8 each cover a band of 32 addresses: group g covers 32(g-1)+1 to 32g, so group 4
// covers 97 to 128, and group 8 stops at 255. Group 9 covers 1 to 255, and group 10 gets 0 to 0.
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
    CommandPacket command = ConnectionCommand(ConnectionIndex::Connect);
    // Set beforehand so the check shows that Addressed overwrites the low sub-address instead of
    // keeping 250.
    command.SubAddress1 = 250;
    const CommandPacket addressed = Addressed(command, group, 42);
    QCOMPARE(addressed.DeviceId, 42);
    QCOMPARE(addressed.SubAddress1, low);
    QCOMPARE(addressed.SubAddress2, high);
    QCOMPARE(addressed.Command, Cmd::Connection); // the rest as it was
    QCOMPARE(addressed.Index, ConnectionIndex::Connect);
}

void TestAddressing::tags_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("group");
    // Tags are clamped to the groups 1 to 10.
    QTest::newRow("0 counts as 1") << 0 << 1;
    QTest::newRow("above 10 counts as 10") << 12 << 10;
    QTest::newRow("3") << 3 << 3;
}

void TestAddressing::tags()
{
    QFETCH(int, tag);
    QFETCH(int, group);
    QCOMPARE(GroupFromTag(tag), group);
}

// A group's edits go to its first member; the single-device group's to the
// ID box; with no member to device 0.
void TestAddressing::editDevice()
{
    GroupTable groups;
    groups.slot(2).members = {40, 45};
    groups.slot(10).deviceIdBox = 17;
    QCOMPARE(EditDevice(groups, 2), 40);
    QCOMPARE(EditDevice(groups, 10), 17);
    QCOMPARE(EditDevice(groups, 3), 0);
    // The device ID comes from EditDevice's choice for group 2, which is its first member, 40. The
    // sub-addresses come from group 2's band, 33 to 64.
    const CommandPacket edit = AddressedToGroup(groups, MakeCommand(Cmd::Gain, 0, {1, 2, 3}), 2);
    QCOMPARE(edit.DeviceId, 40);
    QCOMPARE(edit.SubAddress1, 33);
    QCOMPARE(edit.SubAddress2, 64);
}

QTEST_APPLESS_MAIN(TestAddressing)
#include "tst_addressing.moc"
