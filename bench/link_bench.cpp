// SPDX-License-Identifier: GPL-3.0-or-later
// Frames per second through the link to the simulated bus (replies paced at
// 57600 baud), against the wire limit, and the program's CPU use while it sits
// idle with the port open. With --ser2net raw|rfc2217 the link goes through
// ser2net in front of the bus, as through a serial device server.

#include "BenchBus.h"
#include "Ser2Net.h"
#include "link/WaitPumping.h"
#include "session/Addressing.h"
#include "session/DeviceLink.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>

using namespace sorvane;

namespace
{
// One byte is 10 bits at 57600 baud; every frame is followed by a 25 ms hold.
double WireLimitFramesPerSecond(int packetBytes)
{
    return 1.0 / ((packetBytes + 6) * 10.0 / 57600.0 + 0.025);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const qsizetype serverOption = arguments.indexOf(QStringLiteral("--ser2net"));
    const QString mode = serverOption > 0 ? arguments.value(serverOption + 1) : QString();
    if (serverOption > 0 && mode != QLatin1String("raw") && mode != QLatin1String("rfc2217")) {
        std::fprintf(stderr, "usage: sorvane-bench-link [--ser2net raw|rfc2217]\n");
        return 2;
    }
    bench::BenchBus bus({"5"});
    if (!bus.started()) {
        std::fprintf(stderr, "the simulated bus did not start\n");
        return 1;
    }
    test::Ser2Net server;
    if (!mode.isEmpty() &&
        !server.start(bus.path(), mode == QLatin1String("raw") ? test::Ser2Net::Mode::Raw
                                                              : test::Ser2Net::Mode::Rfc2217)) {
        std::fprintf(stderr, "ser2net did not start: %s\n", qPrintable(server.output()));
        return 1;
    }

    AppState state;
    auto linkOwner = bus.connectLink(state, 10);
    DeviceLink& link = *linkOwner;
    if (!mode.isEmpty()) {
        link.setDevicePath(server.address());
        std::printf("Through ser2net (%s):     %s\n", qPrintable(mode), qPrintable(server.address()));
    }
    state.groups.slot(10).online = FlagOn;
    state.mode.goOnline();
    if (!link.openPort()) {
        std::fprintf(stderr, "cannot open %s\n",
                     qPrintable(mode.isEmpty() ? bus.path() : server.address()));
        return 1;
    }

    // Presence queries to an ID nobody has: the line carries only our frames.
    constexpr int Frames = 80;
    const CommandPacket query = Addressed(PresenceQuery(99), 10, 99);
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Frames; ++i)
        link.SendCommand(query, 10);
    while (state.link.framesPending.load() > 0)
        WaitPumping(1);
    const double seconds = double(clock.nsecsElapsed()) / 1e9 + 0.025; // the last hold
    const double rate = Frames / seconds;
    const double limit = WireLimitFramesPerSecond(9);
    std::printf("Frames through the link:   %6.1f frames/s  (wire limit %.1f, ratio %.2f)\n", rate,
                limit, rate / limit);

    // A connect and a whole status exchange, then quiet.
    WaitPumping(200);
    constexpr int IdleSeconds = 5;
    const double cpuBefore = bench::CpuSeconds();
    WaitPumping(IdleSeconds * 1000);
    const double idle = (bench::CpuSeconds() - cpuBefore) / IdleSeconds;
    std::printf("CPU while idle, port open: %6.2f ms per second (%.2f %%)\n", idle * 1000,
                idle * 100);

    return 0;
}
