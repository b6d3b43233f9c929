// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlProgram.h"

#include "CtlBackup.h"
#include "CtlBus.h"
#include "CtlOptions.h"
#include "CtlScan.h"
#include "CtlServe.h"
#include "CtlSingle.h"
#include "link/PortSettings.h"
#include "link/PortLine.h"
#include "shell/Settings.h"

#include <QJsonDocument>

namespace sorvane::ctl
{

namespace
{
// The range used when the command line gives none: IDs 1 to 255, both ends included, so a scan
// asks 255 IDs one by one.
constexpr IdRange WholeBus{1, 255};

// Every runner gets the same Work, so whatever it finishes or fails lands in the one report that
// RunCtlProgram prints after it returns.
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
    // RunCtlProgram returns through RunServe before Dispatch is reached, so this case only keeps
    // the switch complete.
    case Command::Serve:
        break; // runs without the report
    }
}

// One tab-separated line per report entry. A scan entry gives the ID, "program" and its number,
// then the quoted name when there is one, e.g. 5, program 3, "Hall A". Any other entry gives
// device, slot, sha256 and file, the fields SlotObject writes.
void PrintPlain(QTextStream& out, const Options& o, const Report& report)
{
    for (const auto& value : report.done) {
        const QJsonObject item = value.toObject();
        if (o.command == Command::Scan) {
            // RunScan stores a JSON null when no status reply came, so the test is isNull rather
            // than a toInt that would print 0.
            const QJsonValue program = item.value("currentProgram");
            const QJsonValue name = item.value("programName");
            out << item.value("device").toInt() << "\tprogram "
                << (program.isNull() ? QStringLiteral("?") : QString::number(program.toInt()));
            // The name is null when the slot was empty or the header never answered; it is printed
            // only as a string, quoted by QuotedName so a tab or newline in it cannot break the
            // line.
            if (name.isString())
                out << '\t' << QuotedName(name.toString());
            out << '\n';
        } else {
            out << item.value("device").toInt() << '\t' << item.value("slot").toInt() << '\t'
                << item.value("sha256").toString() << '\t' << item.value("file").toString() << '\n';
        }
    }
}
} // namespace

int RunCtlProgram(const QStringList& arguments, const CtlStreams& streams,
                  std::unique_ptr<OperationClock> clock, const std::function<void()>& portOpened)
{
    QTextStream& out = streams.out;
    QTextStream& err = streams.err;
    const ParsedOptions parsed = ParseOptions(arguments);
    // Help and version are answered before the options are used, so they return ExitOk without
    // opening settings or the port.
    if (parsed.help) {
        out << HelpText();
        return ExitOk;
    }
    if (parsed.version) {
        out << "sorvane-ctl " << SORVANE_VERSION << '\n';
        return ExitOk;
    }
    if (!parsed.options) {
        err << "sorvane-ctl: " << parsed.error << '\n' << UsageText();
        return ExitUsage;
    }
    const Options& o = *parsed.options;
    // This is checked before the port is opened, so a refused folder costs no bus traffic and
    // exits as a usage error.
    if (o.command == Command::Backup && !IsFreshFolder(o.path)) {
        err << "sorvane-ctl: " << o.path << ": the backup folder must be new or empty\n";
        return ExitUsage;
    }

    QString reason;
    const auto settings = OpenSettings();
    // An empty path means the port could not be resolved; the check below then reports the reason
    // filled in here.
    const QString devicePath = ResolvePort(o.port, *settings, &reason);
    if (const QString note = PortInUseNote(o.port, *settings, devicePath); !note.isEmpty())
        err << "sorvane-ctl: " << note << Qt::endl; // before any progress
    // The name used in messages: the port as given, else the name built from the saved port
    // number.
    const QString portName = o.port.isEmpty() ? PortName(LoadPortNumber(*settings)) : o.port;
    // The bus gets a factory rather than a line, so it can make a new PortLine whenever it opens
    // the line again.
    CtlBus bus(
        devicePath, [] { return std::make_unique<PortLine>(); }, std::move(clock), portName);
    // With no path resolved, the message names the port as typed, since there is no device path to
    // show.
    if (devicePath.isEmpty() || !bus.open(&reason)) {
        err << "sorvane-ctl: " << (devicePath.isEmpty() ? o.port : devicePath)
            << ": cannot be opened: " << reason << '\n';
        return ExitPortFailed;
    }

    // A line that breaks is told once; the next frame opens it again.
    QObject::connect(&bus.link(), &DeviceLink::lineProblem, &bus.link(),
                     [&err](const QString& description) {
                         err << "sorvane-ctl: " << description << Qt::endl;
                     });
    // The stop flag is cleared before portOpened, from which Ctrl-C is caught, so the work starts
    // with no stop pending.
    CtlBus::clearStop();
    if (portOpened)
        portOpened();
    if (o.command == Command::Serve) {
        const int status = RunServe(bus, o, out, err);
        out.flush();
        err.flush();
        return status;
    }
    // Automatic leaves the choice to Progress; otherwise the flag picks a bar (true) or lines
    // (false).
    Progress progress = streams.progressStyle == ProgressStyle::Automatic
                            ? Progress(streams.progress)
                            : Progress(streams.progress,
                                       streams.progressStyle == ProgressStyle::Bar);
    Report report;
    Work work{bus, progress, report};
    // The session's percentage hook drives the bar; ScanDevices takes it away for its own loop and
    // puts it back afterwards.
    bus.session().hooks.setProgress = [&progress](int value) { progress.setPercent(value); };
    Dispatch(work, o);
    work.stopping();
    progress.close();
    if (report.stopped)
        err << "sorvane-ctl: stopped; every file written is complete\n";

    // With --json the whole report is one indented document; otherwise one plain line per entry.
    if (o.json)
        out << QJsonDocument(report.json()).toJson(QJsonDocument::Indented);
    else
        PrintPlain(out, o, report);
    out.flush();
    err.flush();
    // The output is flushed before the bus is finished, so the results are already written when
    // the bus winds down.
    bus.finish();
    return report.exitStatus();
}

} // namespace sorvane::ctl
