// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The 16 program slots in a group's devices, as steps of an operation: header
// queries, the listing of all slots, whole-program reads and writes block by
// block, recalls and deletes. A single-device group works on its one device;
// groups 1 to 9 work on one member at a time (the selected member, which
// stays selected from one operation to the next) and fan work out over all
// members in order.

#include "model/ProgramImage.h"
#include "session/Operation.h"

#include <QString>
#include <functional>
#include <optional>

namespace sorvane
{

inline constexpr int ProgramSlotCount = 16;

struct ProgramHeader {
    bool answered = false; // block 1 arrived
    bool inUse = false;    // its in-use flag is not 0
    QString name;          // bytes 0..9 as characters, when in use
};

class ProgramMemory
{
public:
    ProgramMemory(const GroupTable& groups, int group);

    int group() const { return group_; }
    // Groups 1 to 9 fan out over their members; the single-device group does not.
    bool fansOut() const;
    // 1 for the single-device group.
    int memberCount() const;
    // The device ID of member 1..memberCount().
    std::uint8_t deviceOf(int member) const;
    // Where single-device work goes.
    void selectMember(int member) { selected_ = member; }
    int selectedMember() const { return selected_; }

    // Runs the work once per member, members in order, each selected in turn:
    // memberProgress(0, count) first (the member bar shows), (k, count) after
    // member k, (0, 0) when done (the bar hides). The single-device group
    // runs it once and tells nothing.
    void forEachMember(const std::function<void(int member)>& work);

    // Block 1 of the slot on the selected member, asked up to three times.
    // Slots outside 0..16 are refused here and below: nothing is sent.
    ProgramHeader queryHeader(Operation& operation, int slot);
    // Slots 1..16 of the selected member in order, row() told after each.
    // A cancel ends it after the slot being asked.
    void refresh(Operation& operation,
                 const std::function<void(int slot, const ProgramHeader&)>& row);

    // The slot (0: the working settings) of the selected member, or nothing
    // unless all 18 blocks arrived.
    std::optional<ProgramImage> readProgram(Operation& operation, int slot);
    // The image into the slot of the selected member; true when the device
    // acknowledged all 18 blocks.
    bool writeProgram(Operation& operation, int slot, const ProgramImage& image);
    // The slot on the selected member, asked twice when the first gets no
    // answer; then its header is queried again and returned.
    ProgramHeader deleteProgram(Operation& operation, int slot);
    // Recalls the slot on every member (fanned out), then waits the 16 s the
    // devices take, the main gauge counting. True when any device answered;
    // the current program number is then the slot.
    bool recall(Operation& operation, int slot);
    // Packs the group's parameter set, names it (padded to 10 characters),
    // writes it into the slot of every member, waits 2 s and recalls the slot.
    // With no name (the name dialog cancelled) nothing is written but the
    // slot is still recalled. False when a write was not acknowledged: the
    // slot then holds part of the program and is not recalled.
    bool storeAndRecall(Operation& operation, int slot, const std::optional<QString>& name);

    // ProgressBar1 of the memory window: (position, maximum); (0, 0) hides it.
    std::function<void(int position, int maximum)> memberProgress;

private:
    const GroupTable& groups_;
    int group_;
    int selected_ = 1;
};

// A program name as stored: the first 10 characters, padded with spaces.
QByteArray ProgramNameBytes(const QString& name);

} // namespace sorvane
