// SPDX-License-Identifier: GPL-3.0-or-later
// sorvane-ctl: scans, reads, writes, backs up and restores the processors on
// the bus from the command line, through the program's own link.

#include "CtlBus.h"
#include "CtlProgram.h"

#include <QCoreApplication>
#include <csignal>

using namespace sorvane::ctl;

namespace
{
// The first Ctrl-C stops between blocks; a second one ends the program at once.
extern "C" void OnStopSignal(int signal)
{
    CtlBus::requestStop();
    std::signal(signal, SIG_DFL);
}

void CatchStopSignals()
{
    struct sigaction action {
    };
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Sorvane"));
    QCoreApplication::setOrganizationName(QStringLiteral("HalvikAMP"));
    QTextStream out(stdout);
    QTextStream err(stderr);
    return RunCtlProgram(app.arguments().mid(1), {out, err, stderr},
                         std::make_unique<sorvane::PumpingClock>(), CatchStopSignals);
}
