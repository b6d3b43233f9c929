// SPDX-License-Identifier: GPL-3.0-or-later
// Time of a 32-ID scan and of a whole program-0 read against the simulated
// bus with wire-speed pacing, each beside the least time the protocol's own
// waits allow.

#include "BenchBus.h"
#include "groups/GroupOperations.h"
#include "link/WaitPumping.h"
#include "programs/ProgramTransfer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace sorvane;

namespace
{
constexpr double ByteMs = 10.0 / 57600.0 * 1000.0;
constexpr double HoldMs = 25.0;

double FrameMs(int packetBytes)
{
    return (packetBytes + 6) * ByteMs + HoldMs;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchBus bus({"3,7"});
    if (!bus.started()) {
        std::fprintf(stderr, "the simulated bus did not start\n");
        return 1;
    }
    AppState state;
    auto linkOwner = bus.connectLink(state, 1);
    DeviceLink& link = *linkOwner;
    Session session(state, link);

    // Scan of group 1 as the first step of going online: 30 silent IDs, 2 answering.
    QElapsedTimer clock;
    clock.start();
    GroupOperations(session, 1, {}).Scan(ScanKind::GoingOnline);
    const double scanMs = double(clock.nsecsElapsed()) / 1e6;
    // Per answering ID: 35 + 3 + 3 ms; per silent ID two more queries, each
    // 25 + 15 ms after it; every query is one presence frame and its hold.
    const double presence = FrameMs(9);
    const double scanWaits = 2 * (35 + 6) + 30 * (35 + 2 * (25 + 15) + 6);
    const double scanWire = (2 + 30 * 3) * presence;
    std::printf(
        "32-ID scan:           %7.0f ms  (fixed waits %.0f ms, frames on the wire %.0f ms)\n",
        scanMs, scanWaits, scanWire);

    state.mode.goOnline();
    state.groups.slot(1).online = FlagOn;
    bool read = false;
    clock.restart();
    session.bus().run(QStringLiteral("read"), nullptr, [&](Operation& operation) {
        read = ProgramTransfer(operation, 1, 3).readIntoReadImage(WorkingSettings);
    });
    const double readMs = double(clock.nsecsElapsed()) / 1e6;
    // 120 + 35 ms before, at least 5 polls of 1 ms per block, 200 ms after
    // block 18; on the wire 18 request frames with their holds.
    const double readWaits = 120 + 35 + 18 * 5 + 200;
    const double readWire = 120 + 35 + 18 * FrameMs(10) + 200;
    std::printf(
        "Program 0 read:       %7.0f ms  (fixed waits %.0f ms, with frame holds %.0f ms)%s\n",
        readMs, readWaits, readWire, read ? "" : "  FAILED");

    return read ? 0 : 1;
}
