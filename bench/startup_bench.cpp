// SPDX-License-Identifier: GPL-3.0-or-later
// Time to the first shown main window: the real program against a bare
// QMainWindow of the same size, each started as a fresh process in turn, on
// the same platform (offscreen unless QT_QPA_PLATFORM names another). A
// start counts from launching the process until the window is exposed.

#include "app/Startup.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{
constexpr int Runs = 11;
constexpr int ShownTimeoutMs = 20000;
constexpr QSize WindowSize(790, 544); // the main window's client area and menu bar

// Prints "shown" once the first window is exposed, then ends the run.
class FirstExposure : public QObject
{
protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (!seen_ && event->type() == QEvent::Expose) {
            const auto* window = qobject_cast<QWindow*>(watched);
            if (window && window->isExposed()) {
                seen_ = true;
                std::fputs("shown\n", stdout);
                std::fflush(stdout);
                QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

int RunChild(int argc, char** argv, bool real)
{
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Sorvane"));
    QCoreApplication::setOrganizationName(QStringLiteral("HalvikAMP"));
    FirstExposure exposure;
    app.installEventFilter(&exposure);
    if (real) {
        const auto window = sorvane::StartProgram(sorvane::RealServices());
        return QApplication::exec();
    }
    QMainWindow window;
    window.setFixedSize(WindowSize);
    window.show();
    return QApplication::exec();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Milliseconds from launch to "shown"; negative when the child never showed.
double TimeToShown(const QString& program, const QString& kind, const QProcessEnvironment& env)
{
    QProcess child;
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer clock;
    clock.start();
    child.start(program, {QStringLiteral("--child"), kind});
    double ms = -1;
    while (child.waitForReadyRead(ShownTimeoutMs)) {
        if (child.readAll().contains("shown")) {
            ms = double(clock.nsecsElapsed()) / 1e6;
            break;
        }
    }
    if (!child.waitForFinished(ShownTimeoutMs))
        child.kill();
    return ms;
}
} // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(argc, argv, std::strcmp(argv[2], "real") == 0);

    QCoreApplication app(argc, argv);
    // The children keep their settings (and runtime files) in a folder of their own.
    QTemporaryDir config;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), config.path());
    const QString self = QCoreApplication::applicationFilePath();

    TimeToShown(self, QStringLiteral("real"), env); // the first start fills the file cache
    TimeToShown(self, QStringLiteral("bare"), env);
    std::vector<double> real, bare;
    for (int run = 0; run < Runs; ++run) {
        const double r = TimeToShown(self, QStringLiteral("real"), env);
        const double b = TimeToShown(self, QStringLiteral("bare"), env);
        if (r < 0 || b < 0) {
            std::fprintf(stderr, "a child did not show its window\n");
            return 1;
        }
        real.push_back(r);
        bare.push_back(b);
    }
    const double realMs = Median(real), bareMs = Median(bare);
    std::printf("platform %s, %d starts each\n",
                qPrintable(env.value(QStringLiteral("QT_QPA_PLATFORM"))), Runs);
    std::printf("main window shown:   %7.1f ms (median)\n", realMs);
    std::printf("bare QMainWindow:    %7.1f ms (median)\n", bareMs);
    std::printf("ratio:               %7.2fx\n", realMs / bareMs);
    return 0;
}
