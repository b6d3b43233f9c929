// SPDX-License-Identifier: GPL-3.0-or-later
// sorvane-bussim: loudspeaker processors simulated on a pseudo-terminal, so that the
// desktop program and its integration tests can run without hardware.

#include "BusLog.h"
#include "BusSetup.h"
#include "BusSimulator.h"
#include "ControlInput.h"
#include "Options.h"
#include "PseudoTerminal.h"
#include "SignalWatcher.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/prctl.h>
#endif

using namespace sorvane::bussim;

namespace
{
// Usage errors and unusable files; a line that cannot be opened gives 1.
constexpr int kExitUsage = 2;
constexpr int kExitLine = 1;

int ExitWith(int code, const QString& message)
{
    std::fprintf(stderr, "sorvane-bussim: %s\n", qPrintable(message));
    return code;
}
} // namespace

int main(int argc, char* argv[])
{
#ifdef __linux__
    // A test that dies leaves no simulator behind: it ends with its parent.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
#endif
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sorvane-bussim"));

    const OptionsResult parsed = ParseOptions(QCoreApplication::arguments());
    for (const QString& answer : {parsed.helpText, parsed.versionText}) {
        if (!answer.isEmpty()) {
            std::fputs(qPrintable(answer), stdout);
            return 0;
        }
    }
    if (!parsed.options)
        return ExitWith(kExitUsage, parsed.error);
    const BusOptions& options = *parsed.options;

    QString error;
    BusLog log;
    if (!log.open(options.logTarget, &error))
        return ExitWith(kExitUsage, error);
    SimulatedBus bus;
    if (!SetUpBus(options, bus, &error))
        return ExitWith(kExitUsage, error);
    if (!options.linkPath.isEmpty() && !SymlinkPlaceIsFree(options.linkPath, &error))
        return ExitWith(kExitUsage, error);

    SignalWatcher signalWatcher;
    QObject::connect(&signalWatcher, &SignalWatcher::terminationRequested, &app,
                     &QCoreApplication::quit);

    BusSimulator simulator(options, std::move(bus), log);
    if (!simulator.start(&error))
        return ExitWith(kExitLine, error);

    // Without a usable standard input the simulator still serves; it just takes no
    // commands.
    ControlInput* control = nullptr;
    if (::fcntl(STDIN_FILENO, F_GETFD) >= 0) {
        control = new ControlInput(STDIN_FILENO, &app);
        QObject::connect(control, &ControlInput::commandReceived, &simulator,
                         &BusSimulator::execute);
    }

    const int status = QCoreApplication::exec();
    simulator.stop();
    return status;
}
