// SPDX-License-Identifier: GPL-3.0-or-later
// The processor time the program spends while the single-device group window
// polls a device's levels on the simulated bus, beside the same window with
// the level display off, as a share of one core. The main window and its
// group window run offscreen with their real widgets.
//
//     sorvane-bench-levels [SECONDS]   measuring time per figure (default 20)

#include "BenchWindow.h"
#include "groups/GroupWindow.h"
#include "link/CommandPacket.h"
#include "link/WaitPumping.h"
#include "shell/MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>

using namespace sorvane;

namespace
{
constexpr int DeviceId = 12;
constexpr int SettleMs = 2000;

class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

int LevelRequestsLogged(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray command = " cmd=" + QByteArray::number(Cmd::LevelRequest) + ' ';
    int frames = 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        frames += line.startsWith("FRAME") && line.contains(command);
    return frames;
}

double UiThreadCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Figures {
    double corePercent = 0;
    double uiThreadPercent = 0;
    double pollsPerSecond = 0;
    double paintsPerSecond = 0;
};

Figures Measure(int seconds, const QString& logPath, const PaintCounter& counter)
{
    const int pollsBefore = LevelRequestsLogged(logPath);
    const int paintsBefore = counter.paints;
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = bench::CpuSeconds();
    const double uiBefore = UiThreadCpuSeconds();
    WaitPumping(seconds * 1000);
    const double cpu = bench::CpuSeconds() - cpuBefore;
    const double ui = UiThreadCpuSeconds() - uiBefore;
    const double wall = double(clock.nsecsElapsed()) / 1e9;
    // The log is read outside the measured time.
    const int polls = LevelRequestsLogged(logPath) - pollsBefore;
    return {100.0 * cpu / wall, 100.0 * ui / wall, polls / wall,
            (counter.paints - paintsBefore) / wall};
}
} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 20;
    bench::BenchBus bus({QString::number(DeviceId)}, true);
    if (!bus.started()) {
        std::fprintf(stderr, "the simulated bus did not start\n");
        return 1;
    }
    bench::BenchWindow bench;
    if (!bench.start(bus, DeviceId))
        return 1;
    MainWindow& window = *bench.window;
    GroupWindow* group = bench.group;

    PaintCounter counter;
    window.installEventFilter(&counter);
    for (QWidget* widget : window.findChildren<QWidget*>())
        widget->installEventFilter(&counter);

    auto* levelSwitch = group->findChild<QAbstractButton*>(QStringLiteral("LEVEL_SWITCH"));
    levelSwitch->click();
    WaitPumping(SettleMs);
    const Figures polling = Measure(seconds, bus.logPath(), counter);

    levelSwitch->click();
    WaitPumping(SettleMs);
    const Figures idle = Measure(seconds, bus.logPath(), counter);

    for (const auto& [name, figures] : {std::pair{"on: ", polling}, std::pair{"off:", idle}}) {
        std::printf("Level display %s %5.2f %% of a core (user-interface thread %4.2f %%), "
                    "%4.1f polls/s, %5.1f paint events/s over %d s\n",
                    name, figures.corePercent, figures.uiThreadPercent, figures.pollsPerSecond,
                    figures.paintsPerSecond, seconds);
    }
    return 0;
}
