// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which devices answer in an ID range, and the program each one runs.

#include "Report.h"

#include <QList>

namespace sorvane::ctl
{

struct FoundDevice {
    int id = 0;
    std::optional<int> currentProgram; // nothing when its status never came
    std::optional<QString> programName; // its 10 name bytes, when that slot is in use
};

enum class ScanDetail { IdsOnly, Programs };

// The devices that answer the presence query, in ID order. The bar counts
// the IDs asked; Ctrl-C ends the scan after the ID being asked.
QList<FoundDevice> ScanDevices(Work& work, IdRange range, ScanDetail detail);

// The scan command: one line (or JSON object) per device.
void RunScan(Work& work, IdRange range);

// A program name quoted and escaped as in JSON, so no byte of it breaks a line.
QString QuotedName(const QString& name);

} // namespace sorvane::ctl
