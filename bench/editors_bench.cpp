// SPDX-License-Identifier: GPL-3.0-or-later
// The parametric-EQ window with its real widgets offscreen: how long a
// marker-drag mouse event takes until the plot has been repainted, and how
// many band frames a 5 s drag puts on the wire of the simulated bus against
// what the link can carry.

#include "BenchBus.h"
#include "OnlineGroup.h"
#include "editors/EditorCaptions.h"
#include "editors/PeqWindow.h"
#include "link/WaitPumping.h"
#include "session/Session.h"
#include "shell/HelpCommands.h"
#include "widgets/ResponsePlot.h"
#include "widgets/UserPrompts.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QSettings>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace sorvane;

namespace
{
// At 10 bits a byte at 57600 baud, one byte takes about 0.1736 ms.
constexpr double ByteMs = 10.0 / 57600.0 * 1000.0;
constexpr double HoldMs = 25.0;
constexpr int PeqPacketBytes = 9 + 8;

// Counts the paint events that reach the widgets it is installed on, and returns false so that
// painting still goes ahead.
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

// The event is delivered at once through sendEvent. The button that changes is always the left
// one, and `buttons` gives what is held afterwards, so a release passes NoButton.
void SendMouse(QWidget* widget, QEvent::Type type, QPointF position, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, position, widget->mapToGlobal(position), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// Takes the nearest rank on a sorted copy. For 600 values, 0.95 gives 0.95 × 599 + 0.5 = 569.55,
// which is index 569, and 0.5 gives index 300.
double Percentile(std::vector<double> values, double fraction)
{
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(fraction * double(values.size() - 1) + 0.5);
    return values[at];
}

// Each log line that starts with FRAME and contains " cmd=3 " adds one. A log that cannot be
// opened counts as 0.
int PeqFramesLogged(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    int frames = 0;
    for (const QByteArray& line : file.readAll().split('\n'))
        frames += line.startsWith("FRAME") && line.contains(" cmd=3 ");
    return frames;
}
} // namespace

int main(int argc, char** argv)
{
    // Runs offscreen unless a platform is already chosen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    bench::BenchBus bus({"5"}, true);
    if (!bus.started()) {
        std::fprintf(stderr, "the simulated bus did not start\n");
        return 1;
    }
    AppState state;
    auto link = bus.connectLink(state, 1);
    Session session(state, *link);
    test::MarkGroupOnline(state, 1, 5);
    link->openPort();

    QSettings settings(bus.path() + QStringLiteral(".ini"), QSettings::IniFormat);
    MessageBoxPrompts prompts;
    HelpCommands help(settings, prompts, nullptr);
    PeqWindow window(session, help);
    window.prepare(1, 2, EditorCaptionSource(EditorKind::Peq, 2));
    window.show();
    WaitPumping(200);

    auto* plot = window.findChild<ResponsePlot*>(QStringLiteral("XXYY"));
    // Marker centres and move positions are relative to the plot area's top-left corner.
    const QPointF origin = plot->plotRect().topLeft();
    PaintCounter counter;
    plot->installEventFilter(&counter);

    // Latency: one move event while dragging band 1, until the plot is painted.
    const QPointF marker = origin + window.markerCentres()[0];
    SendMouse(plot, QEvent::MouseButtonPress, marker, Qt::LeftButton);
    std::vector<double> latencies;
    QElapsedTimer clock;
    for (int i = 0; i < 600; ++i) {
        // x steps by 7 through 40 to 339, and y steps by 13 through 20 to 129.
        const double x = 40.0 + (i * 7) % 300;
        const double y = 20.0 + (i * 13) % 110;
        const int before = counter.paints;
        clock.start();
        SendMouse(plot, QEvent::MouseMove, origin + QPointF(x, y), Qt::LeftButton);
        // The wait lasts until at least one paint, so each figure covers the event and its
        // repaint.
        while (counter.paints == before)
            QCoreApplication::processEvents();
        latencies.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (i % 50 == 0)
            WaitPumping(5); // let the link and the send timer have their turn
    }
    SendMouse(plot, QEvent::MouseButtonRelease, origin + QPointF(100, 75), Qt::NoButton);
    std::printf(
        "Marker drag to repainted plot: median %.3f ms, 95th percentile %.3f ms (%zu moves)\n",
        Percentile(latencies, 0.5), Percentile(latencies, 0.95), latencies.size());

    // Frames: a 5 s drag at 60 moves a second with the real send timer.
    WaitPumping(1500);
    // Counted only after the 1500 ms wait, so frames from the latency phase are already in the log
    // and are not charged to this drag.
    const int before = PeqFramesLogged(bus.logPath());
    SendMouse(plot, QEvent::MouseButtonPress, origin + window.markerCentres()[0], Qt::LeftButton);
    int step = 0;
    QTimer mover;
    mover.setTimerType(Qt::PreciseTimer);
    QObject::connect(&mover, &QTimer::timeout, [&] {
        ++step;
        SendMouse(plot, QEvent::MouseMove,
                  origin + QPointF(40.0 + (step * 3) % 300, 30.0 + step % 90), Qt::LeftButton);
    });
    // A 16 ms interval gives about 62 moves a second, about 312 over the 5000 ms.
    mover.start(16);
    WaitPumping(5000);
    mover.stop();
    SendMouse(plot, QEvent::MouseButtonRelease, origin + QPointF(100, 75), Qt::NoButton);
    WaitPumping(1500); // the last sends, and the log catching up
    const int frames = PeqFramesLogged(bus.logPath()) - before;
    // (17 + 6) × 0.1736 ≈ 3.99 ms on the wire plus the 25 ms hold gives about 29.0 ms a frame, so
    // at most about 172 frames in 5 s.
    const double frameMs = (PeqPacketBytes + 6) * ByteMs + HoldMs;
    std::printf("5 s drag, %d moves: %d band frames on the wire; the link carries at most %.0f "
                "in 5 s (%.1f ms a frame with its hold)\n",
                step, frames, 5000.0 / frameMs, frameMs);
    window.reject();
    return 0;
}
