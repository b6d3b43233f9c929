// SPDX-License-Identifier: GPL-3.0-or-later
// Time of a whole-program write (18 blocks) and of a 16-slot listing against
// the simulated bus with wire-speed pacing, the median of several runs, each
// beside the least time the protocol's fixed waits and the wire allow.

#include "BenchBus.h"
#include "programs/ProgramMemory.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

using namespace sorvane;

namespace
{
constexpr int Runs = 5;
constexpr int Device = 3;
constexpr int Slot = 5;
constexpr double ByteMs = 10.0 / 57600.0 * 1000.0;
constexpr double HoldMs = 25.0;
constexpr int FrameEnvelope = 6; // 41 52 60 ... A8 B9 C0
constexpr int PacketHeader = 8;  // ID, two range bytes, command, index, type, length, checksum
constexpr double ReplyMs = 27 * ByteMs; // sync, 8 header bytes, 16 data bytes

double FrameMs(int dataBytes)
{
    return (PacketHeader + dataBytes + FrameEnvelope) * ByteMs;
}

// 1 ms polls that end a few polls after the reply is in: the counter starts
// at 1, counts 1 a poll, 11 once the reply is there, and stops above 50.
double PollMs(double replyAfterMs)
{
    int counter = 1;
    int polls = 0;
    while (counter <= 50) {
        ++polls;
        counter += polls >= replyAfterMs ? 11 : 1;
    }
    return polls;
}

// One exchange: the frame on the wire, then the longer of the line's hold and
// the waits before the next request may go.
double ExchangeMs(int dataBytes, double waitsMs)
{
    return FrameMs(dataBytes) + std::max(HoldMs, waitsMs);
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double ElapsedMs(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchBus bus({QString::number(Device)});
    if (!bus.started()) {
        std::fprintf(stderr, "the simulated bus did not start\n");
        return 1;
    }
    AppState state;
    auto linkOwner = bus.connectLink(state, 1);
    Session session(state, *linkOwner);
    auto& group = state.groups.slot(1);
    group.members = {Device};
    group.online = FlagOn;
    group.windowOnline = FlagOn;
    state.mode.goOnline();
    ProgramMemory memory(state.groups, 1);

    ProgramImage image = PackProgramImage(DefaultGroupParams());
    SetProgramName(image, "Bench");

    bool ok = true;
    std::vector<double> writes;
    std::vector<double> refreshes;
    QElapsedTimer clock;
    for (int run = 0; run < Runs; ++run) {
        clock.start();
        bool written = false;
        session.bus().run(QStringLiteral("write"), nullptr, [&](Operation& operation) {
            written = memory.writeProgram(operation, Slot, image);
        });
        ok = written && ok;
        writes.push_back(ElapsedMs(clock));

        int answered = 0;
        clock.start();
        session.bus().run(QStringLiteral("refresh"), nullptr, [&](Operation& operation) {
            memory.refresh(operation, [&answered](int, const ProgramHeader& header) {
                answered += header.answered;
            });
        });
        refreshes.push_back(ElapsedMs(clock));
        ok = ok && answered == ProgramSlotCount;
    }

    // A block write: 5 ms after the frame has left, then the polls for the
    // acknowledgement.
    const double writeMinimum =
        ProgramBlockCount * ExchangeMs(2 + ProgramBlockSize, 5 + PollMs(ReplyMs - 5));
    // A header query: the polls for block 1 from when the request has left, then 10 ms.
    const double refreshMinimum = ProgramSlotCount * ExchangeMs(2, PollMs(ReplyMs) + 10);
    std::printf(
        "Program write (18 blocks): %6.0f ms median of %d  (least the waits allow %.0f ms)\n",
        Median(writes), Runs, writeMinimum);
    std::printf(
        "Refresh (16 slots):        %6.0f ms median of %d  (least the waits allow %.0f ms)\n",
        Median(refreshes), Runs, refreshMinimum);
    if (!ok)
        std::printf("FAILED: a write was not acknowledged or a slot did not answer\n");
    return ok ? 0 : 1;
}
