// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlScan.h"

#include "CtlBus.h"
#include "CtlTransfer.h"
#include "groups/GroupOperations.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <utility>

namespace sorvane::ctl
{

namespace
{
// The name the device keeps for the program it runs, from that slot's header.
std::optional<QString> ProgramNameOf(CtlBus& bus, int id, int program)
{
    const auto header = QueryHeader(bus, id, program);
    if (!header || !header->inUse)
        return std::nullopt;
    return header->name;
}
} // namespace

QList<FoundDevice> ScanDevices(Work& work, IdRange range, ScanDetail detail)
{
    auto& bus = work.bus;
    const QString what = QStringLiteral("scan %1-%2").arg(range.low).arg(range.high);
    work.progress.restart(range.high - range.low + 1);
    work.progress.begin(what);
    // One ID at a time, so the bar counts IDs and Ctrl-C ends the scan early.
    // The whole-bus group addresses every ID with the full range bytes.
    // The scan's own gauge counts in shares of the whole bus; the bar counts IDs.
    auto& gauge = bus.session().hooks.setProgress;
    const auto savedGauge = std::exchange(gauge, nullptr);
    QList<int> answered;
    for (int id = range.low; id <= range.high && !work.stopping(); ++id) {
        const IdRange one{static_cast<std::uint8_t>(id), static_cast<std::uint8_t>(id)};
        GroupOperations(bus.session(), WholeBusGroup, {}).Scan(ScanKind::GoingOnline, one);
        const auto& members = bus.state().groups.slot(WholeBusGroup).members;
        if (std::find(members.begin(), members.end(), id) != members.end())
            answered.append(id);
        work.progress.step();
    }
    gauge = savedGauge;
    work.progress.say(QStringLiteral("%1 device(s) answered").arg(answered.size()));

    QList<FoundDevice> found;
    for (const int id : answered) {
        FoundDevice device{id, std::nullopt, std::nullopt};
        if (detail == ScanDetail::Programs && !work.stopping()) {
            device.currentProgram = bus.currentProgram(id);
            if (!device.currentProgram)
                work.fail(QStringLiteral("device %1: no status reply").arg(id));
            else
                device.programName = ProgramNameOf(bus, id, *device.currentProgram);
        }
        found.append(device);
    }
    return found;
}

void RunScan(Work& work, IdRange range)
{
    for (const auto& device : ScanDevices(work, range, ScanDetail::Programs)) {
        QJsonObject line{{"device", device.id}};
        line.insert("currentProgram",
                    device.currentProgram ? QJsonValue(*device.currentProgram) : QJsonValue());
        line.insert("programName",
                    device.programName ? QJsonValue(*device.programName) : QJsonValue());
        work.report.done.append(line);
    }
}

QString QuotedName(const QString& name)
{
    // The JSON writer's own escaping: the one-element array ["..."] less its brackets.
    const QByteArray array = QJsonDocument(QJsonArray{name}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

} // namespace sorvane::ctl
