// SPDX-License-Identifier: GPL-3.0-or-later
#include "groups/OnlineOutcome.h"

#include <QStringList>
#include <algorithm>

namespace sorvane
{

namespace
{
QString IdList(std::vector<std::uint8_t> ids)
{
    // Sorting and dropping duplicates lets runs be found by comparing neighbours: 7, 3, 4, 5, 6,
    // 12, 3 becomes 3, 4, 5, 6, 7, 12 and joins as "3-7, 12".
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    QStringList parts;
    for (std::size_t i = 0; i < ids.size();) {
        std::size_t end = i;
        while (end + 1 < ids.size() && ids[end + 1] == ids[end] + 1)
            ++end;
        // Only runs of three or more collapse. For 1 and 2, end - i is 1, so they print as "1, 2".
        if (end - i >= 2) {
            parts << QStringLiteral("%1-%2").arg(ids[i]).arg(ids[end]);
            i = end + 1;
        } else {
            parts << QString::number(ids[i]);
            ++i;
        }
    }
    return parts.join(QStringLiteral(", "));
}
} // namespace

QString OnlineOutcomeText::Of(const OnlineOutcome& outcome, const QString& portName)
{
    // Any answer is reported as found. Only an empty answer list falls through to the messages
    // that name the port.
    if (!outcome.answered.empty())
        return tr("Found %1").arg(IdList(outcome.answered));
    // A range of one ID is worded without a dash.
    if (outcome.asked.low == outcome.asked.high)
        return tr("No device answered on ID %1 (%2)").arg(outcome.asked.low).arg(portName);
    return tr("No device answered on IDs %1-%2 (%3)")
        .arg(outcome.asked.low)
        .arg(outcome.asked.high)
        .arg(portName);
}

QString OnlineOutcomeText::Lamp(int id, LampState state)
{
    switch (state) {
    case LampState::Answered:
        return tr("ID %1: answered").arg(id);
    case LampState::Silent:
        return tr("ID %1: no answer").arg(id);
    case LampState::NotAsked:
        // NotAsked breaks out to the bare ID text below.
        break;
    }
    return tr("ID %1").arg(id);
}

} // namespace sorvane
