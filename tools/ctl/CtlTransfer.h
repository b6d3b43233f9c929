// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One device's program slots through the program's own memory operations,
// each tried again a few times as an operator would on a noisy bus.

#include "CtlBus.h"
#include "programs/ProgramMemory.h"

#include <optional>

namespace sorvane::ctl
{

enum class Stoppable { Yes, No };

// The transfers a verified write shows on the progress bar: the write and
// the read that checks it.
inline constexpr int WriteAndCheckTransfers = 2;

// Block 1 of the slot; nothing when it never answered.
std::optional<ProgramHeader> QueryHeader(CtlBus& bus, int id, int slot);
// The whole slot (0: the working settings); nothing unless all 18 blocks came.
// A stoppable read ends before its next block after Ctrl-C.
std::optional<ProgramImage> ReadSlot(CtlBus& bus, int id, int slot,
                                     Stoppable stoppable = Stoppable::Yes);
// Writes the slot and reads it back; true when the device holds the image.
// Never cut short: a device must not keep half a program.
bool WriteSlotVerified(CtlBus& bus, int id, int slot, const ProgramImage& image);
// Recalls the slot and waits the time the device takes to load it; true when
// the device answered.
bool RecallSlot(CtlBus& bus, int id, int slot);
// Recalls the slot, once more when the answer is lost; true when the device
// answered or its working settings read back as the image.
bool RecallChecked(CtlBus& bus, int id, int slot, const ProgramImage& image);
// Deletes the slot; true when its header then reads as not in use.
bool DeleteSlot(CtlBus& bus, int id, int slot);
// The pause the memory window keeps between a store and its recall.
void PauseBeforeRecall(CtlBus& bus);

} // namespace sorvane::ctl
