// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One slot of one device to a file and back, as the memory window's Save and
// File Down do: read only what is in use; write, then recall.

#include "Report.h"
#include "model/ProgramImage.h"

namespace sorvane::ctl
{

void RunRead(Work& work, int id, int slot, const QString& path);
void RunWrite(Work& work, int id, int slot, const QString& path,
              const std::optional<QString>& name);

// The entry --json reports for one slot.
QJsonObject SlotObject(int id, int slot, const ProgramImage& image, const QString& file);

} // namespace sorvane::ctl
