#include "CtlScan.h"

#include "CtlBus.h"
#include "groups/GroupOperations.h"

namespace sorvane::ctl
{

QList<FoundDevice> ScanDevices(Work& work, IdRange range, bool withPrograms)
{
    auto& bus = work.bus;
    work.progress.begin(QStringLiteral("scan %1-%2").arg(range.low).arg(range.high));
    // The whole-bus group addresses every ID with the full range bytes.
    GroupOperations(bus.session(), WholeBusGroup, {}).Scan(ScanKind::GoingOnline, range);
    const std::vector<std::uint8_t> members = bus.state().groups.slot(WholeBusGroup).members;
    work.progress.finish(QStringLiteral("%1 device(s) answered").arg(members.size()));

    QList<FoundDevice> found;
    for (const std::uint8_t id : members) {
        FoundDevice device{id, std::nullopt};
        if (withPrograms && !work.stopping()) {
            device.currentProgram = bus.currentProgram(id);
            if (!device.currentProgram)
                work.fail(QStringLiteral("device %1: no status reply").arg(id));
        }
        found.append(device);
    }
    return found;
}

void RunScan(Work& work, IdRange range)
{
    work.progress.setTotal(1);
    for (const auto& device : ScanDevices(work, range, true)) {
        QJsonObject line{{"device", device.id}};
        line.insert("currentProgram",
                    device.currentProgram ? QJsonValue(*device.currentProgram) : QJsonValue());
        work.report.done.append(line);
    }
}

} // namespace sorvane::ctl
