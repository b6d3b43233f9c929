// SPDX-License-Identifier: GPL-3.0-or-later
// Which replies answer which command: the device it went to, and where the
// command waits for data, the slot and the program it asked for.

#include "session/Addressing.h"
#include "session/ReplyWatch.h"

#include <QTest>

using namespace sorvane;

namespace
{
// Heard builds a Reply with the responder in header byte 0, the tag in byte 6 and the slot in byte
// 7, byte 5 fixed at 0x10 and the rest zero; for example, Heard(40, 3, 5, 16) gives a header that
// starts with 40 and ends with 3, 5, and a count of 16.
Reply Heard(int responder, int tag, int slot, int count)
{
    Reply reply;
    reply.header = {std::uint8_t(responder), 0, 0, 0, 0, 0x10, std::uint8_t(tag),
                    std::uint8_t(slot)};
    reply.count = count;
    return reply;
}
} // namespace

class TestReplyMatch : public QObject
{
    Q_OBJECT
private slots:
    void matches_data();
    void matches();
};

void TestReplyMatch::matches_data()
{
    QTest::addColumn<CommandPacket>("command");
    QTest::addColumn<Reply>("reply");
    QTest::addColumn<bool>("answers");

    // The last argument of Addressed is the device the replies must come from. For a presence
    // query, only a reply from device 7 with a count of 0 answers, so a count of 5 is refused.
    const CommandPacket presence = Addressed(PresenceQuery(7), 1, 7);
    QTest::newRow("presence: the device") << presence << Heard(7, 0, 0, 0) << true;
    QTest::newRow("presence: another device") << presence << Heard(6, 0, 0, 0) << false;
    QTest::newRow("presence: told once, at the header") << presence << Heard(7, 0, 0, 5) << false;

    // A connect command is answered only at slot 210 with a count of 16; a count of 12 is not
    // enough yet.
    const CommandPacket connect = Addressed(ConnectionCommand(ConnectionIndex::Connect), 10, 9);
    QTest::newRow("connect: whole status") << connect << Heard(9, 0, 210, 16) << true;
    QTest::newRow("connect: status not whole yet") << connect << Heard(9, 0, 210, 12) << false;
    QTest::newRow("connect: another slot") << connect << Heard(9, 0, 1, 16) << false;
    QTest::newRow("connect: another device") << connect << Heard(8, 0, 210, 16) << false;

    // For a block read, the tag must equal the first argument (3) and the slot the second (5).
    const CommandPacket read = Addressed(MakeCommand(Cmd::ReadProgramBlock, 0, {3, 5}), 2, 40);
    QTest::newRow("read: the block") << read << Heard(40, 3, 5, 16) << true;
    QTest::newRow("read: a late block of another program") << read << Heard(40, 4, 5, 16) << false;
    QTest::newRow("read: another block") << read << Heard(40, 3, 6, 16) << false;

    const CommandPacket write = Addressed(MakeCommand(Cmd::WriteProgramBlock, 0, {3, 5}), 2, 40);
    // A write checks only the program in the tag, so slot 9 still answers.
    QTest::newRow("write: whichever block it names") << write << Heard(40, 3, 9, 0) << true;
    QTest::newRow("write: another program") << write << Heard(40, 2, 5, 0) << false;

    // After SetDeviceId {12} goes to device 5, only a reply from 12 answers.
    const CommandPacket newId = Addressed(MakeCommand(Cmd::SetDeviceId, 1, {12}), 10, 5);
    QTest::newRow("new ID: answered from it") << newId << Heard(12, 0, 0, 0) << true;
    QTest::newRow("new ID: the old ID") << newId << Heard(5, 0, 0, 0) << false;
}

void TestReplyMatch::matches()
{
    QFETCH(CommandPacket, command);
    QFETCH(Reply, reply);
    QFETCH(bool, answers);
    // ReplyMatch::For builds the matcher from the command alone, and each row tests one reply
    // against it.
    QCOMPARE(ReplyMatch::For(command).matches(reply), answers);
}

QTEST_APPLESS_MAIN(TestReplyMatch)
#include "tst_replymatch.moc"
