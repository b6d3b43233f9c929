// SPDX-License-Identifier: GPL-3.0-or-later
#include "Report.h"

#include "CtlBus.h"

namespace sorvane::ctl
{

int Report::exitStatus() const
{
    // A stop outranks failures: a stopped run gives ExitStopped even when failures were recorded.
    if (stopped)
        return ExitStopped;
    return failures.isEmpty() ? ExitOk : ExitFailed;
}

QJsonObject Report::json() const
{
    return {{"ok", exitStatus() == ExitOk},
            {"stopped", stopped},
            {"done", done},
            {"failures", QJsonArray::fromStringList(failures)}};
}

QString SlotText(int id, int slot)
{
    // Slot 0 names the device's working settings rather than a numbered slot.
    return slot == 0 ? QStringLiteral("device %1 working settings").arg(id)
                     : QStringLiteral("device %1 slot %2").arg(id).arg(slot);
}

void Work::fail(const QString& line)
{
    report.failures.append(line);
    progress.failure(line);
}

bool Work::stopping()
{
    // Once report.stopped is set it stays set, so later calls return true whatever the bus says.
    if (CtlBus::stopRequested())
        report.stopped = true;
    return report.stopped;
}

} // namespace sorvane::ctl
