// SPDX-License-Identifier: GPL-3.0-or-later
// The link's frame rate to the simulated bus (replies paced at 57600 baud)
// with the bus monitor closed and open, in alternating rounds, and what one
// record costs the link thread either way.

#include "BenchBus.h"
#include "link/WaitPumping.h"
#include "monitor/BusMonitorModel.h"
#include "session/Addressing.h"
#include "session/DeviceLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sorvane;

namespace
{
constexpr int Rounds = 6;
constexpr int FramesPerRound = 120;
constexpr int Records = 1'000'000;

// Status polls to a device that answers each one; frames per second.
double PollRate(DeviceLink& link, AppState& state)
{
    const CommandPacket poll =
        Addressed(MakeCommand(Cmd::LevelRequest, 0, {Cmd::LevelRequest}), 10, 5);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < FramesPerRound; ++i)
        link.SendCommand(poll, 10);
    while (state.link.framesPending.load() > 0)
        WaitPumping(1);
    const double seconds = double(clock.nsecsElapsed()) / 1e9 + 0.025; // the last hold
    WaitPumping(100);                                                  // the last reply
    return FramesPerRound / seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Nanoseconds per record of a 15-byte frame, as the link thread pays it.
double RecordCost(LinkTap& tap)
{
    const QByteArray frame = QByteArray::fromHex("41526005000000d2000001d2a8b9c0");
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Records; ++i) {
        tap.record(TapDirection::Sent, frame);
        if (tap.listening() && i % 1000 == 999)
            tap.take(); // what the monitor's tick does
    }
    return double(clock.nsecsElapsed()) / Records;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    bench::BenchBus bus({"5"});
    if (!bus.started()) {
        std::fprintf(stderr, "the simulated bus did not start\n");
        return 1;
    }

    AppState state;
    auto linkOwner = bus.connectLink(state, 10);
    DeviceLink& link = *linkOwner;
    state.groups.slot(10).online = FlagOn;
    state.mode.goOnline();
    if (!link.openPort()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(bus.path()));
        return 1;
    }

    BusMonitorModel monitor(state.link.tap);
    std::vector<double> closed;
    std::vector<double> open;
    // Closed then open, open then closed, ...: a machine that slows down or
    // speeds up during the run weighs on both sides alike.
    for (int round = 0; round < Rounds; ++round) {
        for (bool capturing : {round % 2 == 1, round % 2 == 0}) {
            monitor.setCapturing(capturing);
            (capturing ? open : closed).push_back(PollRate(link, state));
        }
    }
    monitor.setCapturing(false);
    const double closedRate = Median(closed);
    const double openRate = Median(open);
    std::printf("Status polls, monitor closed: %6.2f frames/s  (median of %d rounds of %d)\n",
                closedRate, Rounds, FramesPerRound);
    std::printf("Status polls, monitor open:   %6.2f frames/s  (%d rows shown)\n", openRate,
                monitor.rowCount());
    std::printf("Difference:                   %+6.2f %%  (goal: within 2 %%)\n",
                (openRate - closedRate) / closedRate * 100);
    // A row that is no whole frame means the monitor split or lost something.
    for (int row = 0; row < monitor.rowCount(); ++row) {
        const Verdict verdict = monitor.frameAt(row).verdict;
        if (verdict != Verdict::ChecksumGood && verdict != Verdict::NoChecksum)
            std::printf("Not a whole frame: %s %s\n",
                        qPrintable(monitor.cellText(row, BusMonitorModel::FieldsColumn)),
                        qPrintable(monitor.cellText(row, BusMonitorModel::ChecksumColumn)));
    }
    std::printf("Rounds (closed / open):      ");
    for (int round = 0; round < Rounds; ++round)
        std::printf(" %.2f/%.2f", closed[std::size_t(round)], open[std::size_t(round)]);
    std::printf("\n");

    LinkTap tap;
    const double off = RecordCost(tap);
    tap.setListening(true);
    const double on = RecordCost(tap);
    std::printf("One record on the link thread: %.1f ns closed, %.1f ns open\n", off, on);
    return 0;
}
