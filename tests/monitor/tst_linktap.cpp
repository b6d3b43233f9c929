// SPDX-License-Identifier: GPL-3.0-or-later
// The link's tap on an in-process line: while the monitor listens, every
// frame the link writes and every chunk it reads is recorded in line order;
// while nobody listens, and for frames the link swallows, nothing is.

#include "FakeSerialLine.h"
#include "link/CommandPacket.h"
#include "link/Link.h"

#include <QTest>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// Returns the unframed packet; the tests apply FrameOf where they compare against what was
// written.
QByteArray Packet(int device, int command, int data)
{
    CommandPacket p;
    p.DeviceId = std::uint8_t(device);
    p.Command = std::uint8_t(command);
    p.setData({std::uint8_t(data)});
    return BuildStandardPacket(p);
}

// Concatenates the bytes of the entries in one direction, in recorded order, so split reads can be
// compared as one stream.
QByteArray Joined(const std::vector<TappedBytes>& entries, TapDirection direction)
{
    QByteArray bytes;
    for (const auto& entry : entries) {
        if (entry.direction == direction)
            bytes += entry.bytes;
    }
    return bytes;
}
} // namespace

class TestLinkTap : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void recordsWhatCrossesTheLine();
    void recordsNothingWhileNobodyListens_data();
    void recordsNothingWhileNobodyListens();

private:
    void send(const QByteArray& packet)
    {
        // The counter goes up before the transmit call, so waitForFrames cannot see zero before
        // the link has taken the frame into account.
        shared_.framesPending.fetch_add(1);
        link_->transmit(packet, connected_);
    }
    bool waitForFrames()
    {
        return QTest::qWaitFor([this] { return shared_.framesPending.load() == 0; }, 10000);
    }

    LinkShared shared_;
    bool connected_ = true; // frames are written, not only held
    std::shared_ptr<FakeLineControl> line_;
    std::unique_ptr<Link> link_;
};

void TestLinkTap::init()
{
    line_ = std::make_shared<FakeLineControl>();
    LinkTiming timing;
    // No pause between bytes and a 1 ms hold keep each run short.
    timing.bytePause = std::chrono::microseconds(0);
    timing.hold = std::chrono::milliseconds(1);
    link_ = std::make_unique<Link>(shared_, FakeLineFactory(line_), timing);
    link_->setDevicePath(QStringLiteral("fake"));
    QVERIFY(link_->open());
    connected_ = true;
}

void TestLinkTap::cleanup()
{
    link_.reset();
    // shared_ belongs to the fixture and is not rebuilt in init, so listening is switched off here
    // to keep it from carrying into the next test.
    shared_.tap.setListening(false);
}

void TestLinkTap::recordsWhatCrossesTheLine()
{
    shared_.tap.setListening(true);
    for (int run = 1; run <= 2; ++run) {
        const QByteArray first = Packet(5, Cmd::Presence, 110);
        const QByteArray second = Packet(6, Cmd::LevelRequest, 210);
        std::vector<TappedBytes> entries;
        // The link thread records a chunk just after it has read it.
        const auto receivedUntil = [&](const QByteArray& bytes) {
            return QTest::qWaitFor(
                [&] {
                    // Entries are collected into the outer vector, so chunks taken in earlier
                    // polls count toward the comparison.
                    for (auto& entry : shared_.tap.take().entries)
                        entries.push_back(std::move(entry));
                    return Joined(entries, TapDirection::Received) == bytes;
                },
                5000);
        };
        send(first);
        QVERIFY(waitForFrames());
        // The reply is fed in two chunks (6 bytes, then 5), and the received stream must equal
        // their concatenation.
        line_->receive(QByteArray::fromHex("f5f6f7050000"));
        QVERIFY(receivedUntil(QByteArray::fromHex("f5f6f7050000")));
        send(second);
        QVERIFY(waitForFrames());
        line_->receive(QByteArray::fromHex("0000100000"));
        QVERIFY(receivedUntil(QByteArray::fromHex("f5f6f70500000000100000")));

        // The first entry recorded is the written frame, in its framed form.
        QCOMPARE(entries.front().direction, TapDirection::Sent);
        QCOMPARE(entries.front().bytes, FrameOf(first));
        QCOMPARE(Joined(entries, TapDirection::Sent), FrameOf(first) + FrameOf(second));
        // In line order, with times that never go back.
        qint64 previous = 0;
        QByteArray order;
        for (const auto& entry : entries) {
            QVERIFY(entry.timeUs >= previous);
            previous = entry.timeUs;
            // Runs of the same direction collapse to one byte each, so the expected order
            // alternates: sent, received, sent, received.
            if (order.isEmpty() || order.back() != char(entry.direction))
                order.append(char(entry.direction));
        }
        QCOMPARE(order, QByteArray("\x00\x01\x00\x01", 4));
        // takeWritten empties the line, so the second round starts with nothing written.
        QCOMPARE(line_->takeWritten(), FrameOf(first) + FrameOf(second));
        // A zero lost count shows that no entry was dropped during the round.
        QCOMPARE(shared_.tap.take().lost, 0u);
    }
}

void TestLinkTap::recordsNothingWhileNobodyListens_data()
{
    QTest::addColumn<bool>("listening");
    QTest::addColumn<int>("linkConnected");
    QTest::newRow("nobody listens") << false << 1;
    // With the link not connected, the frame is held rather than written, so even a listening tap
    // must stay empty.
    QTest::newRow("the link swallows the frame") << true << 0;
}

void TestLinkTap::recordsNothingWhileNobodyListens()
{
    QFETCH(bool, listening);
    QFETCH(int, linkConnected);
    shared_.tap.setListening(listening);
    connected_ = linkConnected == 1;
    for (int run = 1; run <= 2; ++run) {
        send(Packet(5, Cmd::Presence, 110));
        QVERIFY(waitForFrames());
        // Only when nobody listens are bytes fed in and fully read, so reads are shown to go
        // unrecorded as well as writes.
        if (!listening) {
            line_->receive(QByteArray::fromHex("f5f6f7"));
            QVERIFY(line_->waitUntilAllRead());
        }
        QVERIFY(shared_.tap.take().entries.empty());
    }
}

QTEST_GUILESS_MAIN(TestLinkTap)
#include "tst_linktap.moc"
