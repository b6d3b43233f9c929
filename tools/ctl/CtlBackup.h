// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A whole rig into a folder and back: the working settings and every slot in
// use of each device, one .Pr2 file each, and the manifest that lists them.

#include "Report.h"

namespace sorvane::ctl
{

// The devices are the IDs given, or those that answer in the range.
void RunBackup(Work& work, const QList<int>& ids, IdRange range, const QString& folder);

// Writes every listed file back (only the devices given, when any) and reads
// each one again to check it. Slots go first; the working settings last,
// stored into a slot and recalled as the program does after opening a file:
// the slot is the device's current program number from the backup, else one
// the backup shows empty; afterwards that slot gets its own content back.
void RunRestore(Work& work, const QList<int>& ids, const QString& folder);

// Holds nothing yet: missing or an empty folder.
bool IsFreshFolder(const QString& folder);

} // namespace sorvane::ctl
