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
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMap>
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

// Processor time and context switches of one thread, from what the kernel
// keeps per task; threads of the same name are added up.
struct ThreadUse {
    double cpuSeconds = 0;
    double switches = 0;
};
using ThreadUses = QMap<QString, ThreadUse>;

QByteArray ReadProcFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ThreadUses ThreadUsesNow()
{
    ThreadUses uses;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString dir = tasks.filePath(task) + QLatin1Char('/');
        const QString name = QString::fromLocal8Bit(ReadProcFile(dir + "comm").trimmed());
        // The first field is the time on the processor in nanoseconds.
        const double runNs = ReadProcFile(dir + "schedstat").split(' ').value(0).toDouble();
        double switches = 0;
        for (const QByteArray& line : ReadProcFile(dir + "status").split('\n')) {
            if (line.contains("ctxt_switches:"))
                switches += line.split(':').value(1).trimmed().toDouble();
        }
        ThreadUse& use = uses[name];
        use.cpuSeconds += runNs / 1e9;
        use.switches += switches;
    }
    return uses;
}

struct Figures {
    double corePercent = 0;
    double uiThreadPercent = 0;
    double pollsPerSecond = 0;
    double paintsPerSecond = 0;
    ThreadUses perSecond; // per thread name: share of a core in %, switches per second
};

Figures Measure(int seconds, const QString& logPath, const PaintCounter& counter)
{
    const int pollsBefore = LevelRequestsLogged(logPath);
    const int paintsBefore = counter.paints;
    QElapsedTimer clock;
    clock.start();
    const double cpuBefore = bench::CpuSeconds();
    const double uiBefore = UiThreadCpuSeconds();
    const ThreadUses threadsBefore = ThreadUsesNow();
    WaitPumping(seconds * 1000);
    const double cpu = bench::CpuSeconds() - cpuBefore;
    const double ui = UiThreadCpuSeconds() - uiBefore;
    const ThreadUses threadsAfter = ThreadUsesNow();
    const double wall = double(clock.nsecsElapsed()) / 1e9;
    // The log is read outside the measured time.
    const int polls = LevelRequestsLogged(logPath) - pollsBefore;
    Figures figures{100.0 * cpu / wall,
                    100.0 * ui / wall,
                    polls / wall,
                    (counter.paints - paintsBefore) / wall,
                    {}};
    for (auto it = threadsAfter.begin(); it != threadsAfter.end(); ++it) {
        const ThreadUse before = threadsBefore.value(it.key());
        figures.perSecond[it.key()] = {100.0 * (it->cpuSeconds - before.cpuSeconds) / wall,
                                       (it->switches - before.switches) / wall};
    }
    return figures;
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
    // As the operator's mouse click does, the switch takes the focus from
    // the ID box, whose blinking cursor would otherwise be measured too.
    levelSwitch->setFocus(Qt::MouseFocusReason);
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
        for (auto it = figures.perSecond.begin(); it != figures.perSecond.end(); ++it) {
            if (it->cpuSeconds >= 0.005 || it->switches >= 1)
                std::printf("    thread %-16s %5.2f %% of a core, %6.1f context switches/s\n",
                            qPrintable(it.key()), it->cpuSeconds, it->switches);
        }
    }
    return 0;
}
