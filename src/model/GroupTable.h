// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The ten groups: their fixed ID ranges, their online flags and members.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace sorvane
{

inline constexpr int FlagOn = 100; // the value of every on/off flag that is on
inline constexpr int SingleDeviceGroup = 10;
inline constexpr int WholeBusGroup = 9;

struct IdRange {
    std::uint8_t low;
    std::uint8_t high;
};

// 1..32, 33..64, ..., 225..255, 1..255, and 0..0 for the single-device group.
IdRange GroupIdRange(int group);

struct GroupSlot {
    int exists = 0;                    // FlagOn while the group has a window
    int online = 0;                    // group online flag: commands go out only while FlagOn
    int windowOnline = 0;              // FlagOn when the last scan or connect succeeded
    std::vector<std::uint8_t> members; // device IDs in the order found
    int deviceIdBox = 1;               // the single-device window's ID box
};

struct GroupTable {
    int current = 0; // 1..10, the group window active last; 0 until one was

    GroupSlot& slot(int group);
    const GroupSlot& slot(int group) const;

    // Member number 1..count, or 0 when there is none.
    std::uint8_t memberAt(int group, int member) const;

private:
    std::array<GroupSlot, SingleDeviceGroup> slots_{};
};

// Reads a window tag as a group number: 0 counts as 1, above 10 as 10.
int GroupFromTag(int tag);

} // namespace sorvane
