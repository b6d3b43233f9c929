// SPDX-License-Identifier: GPL-3.0-or-later
// The program slots of devices on the simulated bus: listing, whole-program
// writes and reads, deletes, fan-out over members, and store-and-recall.

#include "BusSession.h"
#include "programs/ProgramMemory.h"
#include "programs/ProgramTransfer.h"
#include "session/Addressing.h"

#include <algorithm>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// A group with these members, online, addressed member by member.
void MakeGroup(BusSession& bus, int group, const std::vector<std::uint8_t>& members)
{
    auto& groups = bus.state.groups;
    groups.current = group;
    auto& slot = groups.slot(group);
    slot.members = members;
    if (group == SingleDeviceGroup && !members.empty())
        slot.deviceIdBox = members.front();
    slot.online = FlagOn;
    slot.windowOnline = FlagOn;
    bus.state.mode.goOnline();
}

// Runs one step as an operation on the bus; what it gives back.
template <typename Step> auto OnBus(BusSession& bus, Step step)
{
    using Result = decltype(step(std::declval<Operation&>()));
    if constexpr (std::is_void_v<Result>) {
        Operate(*bus.session, step);
    } else {
        Result result{};
        Operate(*bus.session, [&](Operation& operation) { result = step(operation); });
        return result;
    }
}

ProgramImage NamedImage(const QByteArray& name, int delayHundredths)
{
    GroupParams params = DefaultGroupParams();
    params.delay[1] = static_cast<std::uint16_t>(delayHundredths);
    params.levels[2].level = -55;
    params.peq[1][2] = {2520.0, -4.5, 7.0, 0};
    ProgramImage image = PackProgramImage(params);
    SetProgramName(image, name);
    return image;
}

// What the simulator holds in a slot that started empty: each block as the
// last write of it that reached the device left it.
ProgramImage SlotFromWrites(const BusSession& bus, int device, int slot)
{
    ProgramImage image{};
    for (const auto& frame : bus.framesWith(Cmd::WriteProgramBlock)) {
        if (frame.device != device || frame.data.size() != 2 + ProgramBlockSize ||
            frame.data[0] != slot)
            continue;
        const int block = frame.data[1];
        std::copy(frame.data.begin() + 2, frame.data.end(),
                  image.begin() + (block - 1) * ProgramBlockSize);
    }
    return image;
}

// (device, program) of each frame with the command, from frame `from` on,
// a request sent again right after itself counted once.
QList<std::pair<int, int>> Requests(const BusSession& bus, int command, qsizetype from = 0)
{
    QList<std::pair<int, int>> requests;
    for (const auto& frame : bus.framesWith(command, from)) {
        const std::pair<int, int> request{frame.device, frame.data.isEmpty() ? -1 : frame.data[0]};
        if (requests.isEmpty() || requests.last() != request)
            requests.append(request);
    }
    return requests;
}

// Sends a presence query and waits until the simulator has logged it, so every
// frame sent before it is in the log. The log's frame count after it.
qsizetype LogBarrier(BusSession& bus)
{
    const qsizetype before = bus.framesWith(Cmd::Presence).size();
    const int group = bus.state.groups.current;
    bus.link->SendCommand(Addressed(PresenceQuery(0), group, 0), group, Reach::AnyGroup);
    for (int step = 0; step < 500 && bus.framesWith(Cmd::Presence).size() <= before; ++step)
        QTest::qWait(10);
    return bus.framesAfterLast(Cmd::Presence, 0);
}

// A simulator starved on a busy machine can sleep through every request of an
// exchange; the operation then reports failure, as it would to an operator,
// who tries again. What it reports as done must be right the first time.
constexpr int Attempts = 5;

template <typename Attempt> auto UntilDone(Attempt attempt)
{
    auto result = attempt();
    for (int number = 2; number <= Attempts && !result; ++number)
        result = attempt();
    return result;
}
} // namespace

class TestMemoryOnBus : public QObject
{
    Q_OBJECT
private slots:
    void refreshListsTheSlots_data();
    void refreshListsTheSlots();
    void writeReadAndDelete();
    void deletesFanOutMemberByMember();
    void droppedRepliesNeverGiveADifferentProgram_data();
    void droppedRepliesNeverGiveADifferentProgram();
    void storeAndRecallPadsTheNameAndSetsTheProgram();
    void unknownSlotsSendNothing();
};

void TestMemoryOnBus::refreshListsTheSlots_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("stopAfter"); // 0: never stopped
    QTest::newRow("member of group 1") << 1 << 0;
    QTest::newRow("single device") << int(SingleDeviceGroup) << 0;
    QTest::newRow("stopped from the second row") << 1 << 2;
}

void TestMemoryOnBus::refreshListsTheSlots()
{
    QFETCH(int, group);
    QFETCH(int, stopAfter);
    BusSession bus;
    QVERIFY(bus.start({"--ids", "5,9", "--preset", "9:1:Alpha", "--preset", "9:2:Beta", "--preset",
                       "9:3:Gamma"}));
    MakeGroup(bus, group, {9});
    ProgramMemory memory(bus.state.groups, group);
    const int lastRow = stopAfter == 0 ? ProgramSlotCount : stopAfter;

    for (int run = 1; run <= 2; ++run) {
        qsizetype from = 0;
        QList<std::pair<int, ProgramHeader>> rows;
        const bool complete = UntilDone([&] {
            from = LogBarrier(bus);
            rows.clear();
            OnBus(bus, [&](Operation& operation) {
                memory.refresh(operation, [&](int slot, const ProgramHeader& header) {
                    rows.append({slot, header});
                    if (slot == stopAfter)
                        operation.requestCancel(); // the window closes
                });
            });
            return std::all_of(rows.begin(), rows.end(),
                               [](const auto& row) { return row.second.answered; });
        });
        QVERIFY(complete);
        QCOMPARE(rows.size(), lastRow);
        const QStringList names{"Alpha     ", "Beta      ", "Gamma     "};
        for (int slot = 1; slot <= lastRow; ++slot) {
            const auto& [listed, header] = rows[slot - 1];
            QCOMPARE(listed, slot);
            QCOMPARE(header.inUse, slot <= 3);
            QCOMPARE(header.name, slot <= 3 ? names[slot - 1] : QString());
        }
        QCOMPARE(bus.progress.last(), 0);

        // Block 1 of each listed slot, asked of the member, nothing beyond.
        LogBarrier(bus);
        QCOMPARE(Requests(bus, Cmd::ReadProgramBlock, from).size(), lastRow);
        const auto requests = Requests(bus, Cmd::ReadProgramBlock, from);
        for (int slot = 1; slot <= lastRow; ++slot)
            QCOMPARE(requests[slot - 1], std::make_pair(9, slot));
        for (const auto& frame : bus.framesWith(Cmd::ReadProgramBlock, from))
            QCOMPARE(frame.data[1], char(1));
    }
}

void TestMemoryOnBus::writeReadAndDelete()
{
    BusSession bus;
    QVERIFY(bus.start({"--ids", "4"}));
    MakeGroup(bus, 1, {4});
    ProgramMemory memory(bus.state.groups, 1);
    constexpr int Slot = 5;

    // The second run overwrites the first run's program with another one.
    for (int run = 1; run <= 2; ++run) {
        const qsizetype from = LogBarrier(bus);
        const ProgramImage image = NamedImage(run == 1 ? "First" : "Second run", 100 * run + 25);
        QVERIFY(UntilDone([&] {
            return OnBus(bus, [&](Operation& op) { return memory.writeProgram(op, Slot, image); });
        }));
        const auto read = UntilDone([&] {
            return OnBus(bus, [&](Operation& op) { return memory.readProgram(op, Slot); });
        });
        QVERIFY(read.has_value());
        QVERIFY(*read == image);
        QTRY_VERIFY(SlotFromWrites(bus, 4, Slot) == image);

        const ProgramHeader header =
            OnBus(bus, [&](Operation& op) { return memory.deleteProgram(op, Slot); });
        QVERIFY(!header.inUse);
        LogBarrier(bus);
        QCOMPARE(Requests(bus, Cmd::DeleteProgram, from), (QList<std::pair<int, int>>{{4, Slot}}));
        const auto after = UntilDone([&] {
            const ProgramHeader h =
                OnBus(bus, [&](Operation& op) { return memory.queryHeader(op, Slot); });
            return h.answered ? std::optional(h) : std::nullopt;
        });
        QVERIFY(after.has_value());
        QVERIFY(!after->inUse);
    }
}

void TestMemoryOnBus::deletesFanOutMemberByMember()
{
    BusSession bus;
    QVERIFY(bus.start({"--ids", "3,7,12"}));
    MakeGroup(bus, 1, {3, 7, 12});
    ProgramMemory memory(bus.state.groups, 1);
    QList<std::pair<int, int>> bar;
    memory.memberProgress = [&bar](int position, int maximum) { bar.append({position, maximum}); };
    QCOMPARE(memory.memberCount(), 3);
    QCOMPARE(memory.deviceOf(3), 12);

    for (int run = 1; run <= 2; ++run) {
        const qsizetype from = LogBarrier(bus);
        bar.clear();
        QList<int> worked;
        OnBus(bus, [&](Operation& operation) {
            for (int slot = 1; slot <= 3; ++slot) {
                memory.forEachMember([&](int member) {
                    worked.append(member);
                    QCOMPARE(memory.selectedMember(), member);
                    memory.deleteProgram(operation, slot);
                });
            }
        });
        QCOMPARE(worked, (QList<int>{1, 2, 3, 1, 2, 3, 1, 2, 3}));
        const QList<std::pair<int, int>> oneSlot{{0, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 0}};
        QCOMPARE(bar, oneSlot + oneSlot + oneSlot);
        QCOMPARE(memory.selectedMember(), 3); // left at the last member

        LogBarrier(bus);
        const QList<std::pair<int, int>> expected{{3, 1},  {7, 1}, {12, 1}, {3, 2}, {7, 2},
                                                  {12, 2}, {3, 3}, {7, 3},  {12, 3}};
        QCOMPARE(Requests(bus, Cmd::DeleteProgram, from), expected);
        for (const auto& frame : bus.framesWith(Cmd::DeleteProgram, from)) {
            QCOMPARE(frame.sub1, 1);
            QCOMPARE(frame.sub2, 32);
        }
        // Each delete is followed by a look at that member's slot.
        QCOMPARE(Requests(bus, Cmd::ReadProgramBlock, from), expected);
    }
}

void TestMemoryOnBus::droppedRepliesNeverGiveADifferentProgram_data()
{
    QTest::addColumn<QString>("dropRate");
    QTest::addColumn<int>("seed");
    QTest::newRow("30 %, seed 1") << "0.3" << 1;
    QTest::newRow("30 %, seed 2") << "0.3" << 2;
    QTest::newRow("30 %, seed 7") << "0.3" << 7;
    QTest::newRow("every reply lost") << "1" << 1;
}

void TestMemoryOnBus::droppedRepliesNeverGiveADifferentProgram()
{
    QFETCH(QString, dropRate);
    QFETCH(int, seed);
    BusSession bus;
    QVERIFY(bus.start({"--ids", "6", "--drop", dropRate, "--seed", QString::number(seed)}));
    MakeGroup(bus, 1, {6});
    ProgramMemory memory(bus.state.groups, 1);
    constexpr int Slot = 5;
    const bool everyReplyLost = dropRate == "1";

    for (int run = 1; run <= 2; ++run) {
        const ProgramImage image = NamedImage("Drop " + QByteArray::number(run), 300 + run);
        const bool written =
            OnBus(bus, [&](Operation& op) { return memory.writeProgram(op, Slot, image); });
        const auto read = OnBus(bus, [&](Operation& op) { return memory.readProgram(op, Slot); });
        // Done means the device holds the image; read means what it holds.
        if (written)
            QTRY_VERIFY(SlotFromWrites(bus, 6, Slot) == image);
        if (read)
            QTRY_VERIFY(SlotFromWrites(bus, 6, Slot) == *read);
        if (everyReplyLost) {
            QVERIFY(!written);
            QVERIFY(!read);
        }
    }
}

void TestMemoryOnBus::storeAndRecallPadsTheNameAndSetsTheProgram()
{
    BusSession bus;
    QVERIFY(bus.start({"--ids", "3,7"}));
    MakeGroup(bus, 1, {3, 7});
    bus.state.params.group(1).delay[2] = 375;
    ProgramMemory memory(bus.state.groups, 1);
    ProgramImage expected = PackProgramImage(bus.state.params.group(1));
    SetProgramName(expected, "Live      ");

    // The second run stores into another slot: the program number must follow.
    for (int run = 1; run <= 2; ++run) {
        const int slot = run == 1 ? 4 : 11;
        const qsizetype from = LogBarrier(bus);
        bus.state.currentProgram = 0;
        QVERIFY(UntilDone([&] {
            return OnBus(bus, [&](Operation& op) {
                return memory.storeAndRecall(op, slot, QString("Live"));
            });
        }));
        // The 16 s of the recall and the 2 s before it, on the test's clock.
        QVERIFY(bus.clock->waits.count(1600) >= 10);
        QVERIFY(bus.clock->waits.contains(2000));
        QCOMPARE(bus.state.currentProgram, slot);
        QCOMPARE(bus.progress.last(), 0);

        LogBarrier(bus);
        QCOMPARE(Requests(bus, Cmd::RecallProgram, from),
                 (QList<std::pair<int, int>>{{3, slot}, {7, slot}}));
        for (int device : {3, 7})
            QVERIFY(SlotFromWrites(bus, device, slot) == expected);
        // The recall made the stored program the device's working settings.
        for (int member : {1, 2}) {
            memory.selectMember(member);
            const auto working = UntilDone([&] {
                return OnBus(
                    bus, [&](Operation& op) { return memory.readProgram(op, WorkingSettings); });
            });
            QVERIFY(working.has_value());
            QVERIFY(*working == expected);
        }
    }
}

void TestMemoryOnBus::unknownSlotsSendNothing()
{
    BusSession bus;
    QVERIFY(bus.start({"--ids", "4"}));
    MakeGroup(bus, 1, {4});
    ProgramMemory memory(bus.state.groups, 1);
    OnBus(bus, [&](Operation& op) {
        for (int slot : {-1, 17, 256}) {
            QVERIFY(!memory.queryHeader(op, slot).answered);
            QVERIFY(!memory.readProgram(op, slot));
            QVERIFY(!memory.writeProgram(op, slot, NamedImage("Bad", 0)));
            QVERIFY(!memory.deleteProgram(op, slot).answered);
            QVERIFY(!memory.recall(op, slot));
            QVERIFY(!memory.storeAndRecall(op, slot, QString("Bad")));
        }
        // A query that does go out is logged behind nothing else.
        memory.queryHeader(op, 1);
    });
    QTRY_VERIFY(!bus.log->frames().isEmpty());
    for (const auto& frame : bus.log->frames()) {
        QCOMPARE(frame.command, int(Cmd::ReadProgramBlock));
        QCOMPARE(frame.data, QByteArray::fromHex("0101"));
    }
}

QTEST_GUILESS_MAIN(TestMemoryOnBus)
#include "tst_memoryonbus.moc"
