#pragma once

// Which devices answer in an ID range, and the program each one runs.

#include "Report.h"

#include <QList>

namespace sorvane::ctl
{

struct FoundDevice {
    int id = 0;
    std::optional<int> currentProgram; // nothing when its status never came
};

// The devices that answer the presence query, in ID order.
QList<FoundDevice> ScanDevices(Work& work, IdRange range, bool withPrograms);

// The scan command: one line (or JSON object) per device.
void RunScan(Work& work, IdRange range);

} // namespace sorvane::ctl
