// sorvane-ctl: scans, reads, writes, backs up and restores the processors on
// the bus from the command line, through the program's own link.

#include "CtlBackup.h"
#include "CtlBus.h"
#include "CtlOptions.h"
#include "CtlScan.h"
#include "CtlSingle.h"
#include "link/QtSerialLine.h"
#include "shell/Settings.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTextStream>
#include <csignal>

using namespace sorvane;
using namespace sorvane::ctl;

namespace
{
constexpr IdRange WholeBus{1, 255};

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

void Dispatch(Work& work, const Options& o)
{
    switch (o.command) {
    case Command::Scan:
        RunScan(work, o.range.value_or(WholeBus));
        break;
    case Command::Read:
        RunRead(work, o.id, o.slot, o.path);
        break;
    case Command::Write:
        RunWrite(work, o.id, o.slot, o.path, o.name);
        break;
    case Command::Backup:
        RunBackup(work, o.ids, o.range.value_or(WholeBus), o.path);
        break;
    case Command::Restore:
        RunRestore(work, o.ids, o.path);
        break;
    }
}

void PrintPlain(QTextStream& out, const Options& o, const Report& report)
{
    for (const auto& value : report.done) {
        const QJsonObject item = value.toObject();
        if (o.command == Command::Scan) {
            const QJsonValue program = item.value("currentProgram");
            out << item.value("device").toInt() << "\tprogram "
                << (program.isNull() ? QStringLiteral("?") : QString::number(program.toInt()))
                << '\n';
        } else {
            out << item.value("device").toInt() << '\t' << item.value("slot").toInt() << '\t'
                << item.value("sha256").toString() << '\t' << item.value("file").toString() << '\n';
        }
    }
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Sorvane"));
    QCoreApplication::setOrganizationName(QStringLiteral("HalvikAMP"));
    QTextStream out(stdout);
    QTextStream err(stderr);

    const ParsedOptions parsed = ParseOptions(app.arguments().mid(1));
    if (parsed.help) {
        out << UsageText();
        return ExitOk;
    }
    if (!parsed.options) {
        err << "sorvane-ctl: " << parsed.error << '\n' << UsageText();
        return ExitUsage;
    }
    const Options& o = *parsed.options;
    if (o.command == Command::Backup && !IsFreshFolder(o.path)) {
        err << "sorvane-ctl: " << o.path << ": the backup folder must be new or empty\n";
        return ExitUsage;
    }

    QString reason;
    const auto settings = OpenSettings();
    const QString devicePath = ResolvePort(o.port, *settings, &reason);
    CtlBus bus(devicePath, [] { return std::make_unique<QtSerialLine>(); });
    if (devicePath.isEmpty() || !bus.open(&reason)) {
        err << "sorvane-ctl: " << (devicePath.isEmpty() ? o.port : devicePath)
            << ": cannot be opened: " << reason << '\n';
        return ExitPortFailed;
    }

    CatchStopSignals();
    Progress progress(stderr);
    Report report;
    Work work{bus, progress, report};
    bus.session().hooks.setProgress = [&progress](int value) { progress.setPercent(value); };
    Dispatch(work, o);
    work.stopping();
    progress.close();
    if (report.stopped)
        err << "sorvane-ctl: stopped; every file written is complete\n";

    if (o.json)
        out << QJsonDocument(report.json()).toJson(QJsonDocument::Indented);
    else
        PrintPlain(out, o, report);
    out.flush();
    bus.finish();
    return report.exitStatus();
}
