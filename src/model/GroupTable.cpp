// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/GroupTable.h"

#include <algorithm>

namespace sorvane
{

IdRange GroupIdRange(int group)
{
    // Group 9 spans the whole ID range.
    if (group == WholeBusGroup)
        return {1, 255};
    // Group 10 and any number outside 1..9 get the empty range 0..0.
    if (group >= SingleDeviceGroup || group < 1)
        return {0, 0};
    // Each group covers 32 IDs: group 1 gives 1..32, and group 8 would reach 256, so its top is
    // cut to 255.
    const int low = (group - 1) * 32 + 1;
    return {static_cast<std::uint8_t>(low), static_cast<std::uint8_t>(std::min(low + 31, 255))};
}

GroupSlot& GroupTable::slot(int group)
{
    // Any number reaches a slot: 0 or less reads as group 1, above 10 as group 10.
    return slots_[static_cast<std::size_t>(std::clamp(group, 1, SingleDeviceGroup) - 1)];
}

const GroupSlot& GroupTable::slot(int group) const
{
    return slots_[static_cast<std::size_t>(std::clamp(group, 1, SingleDeviceGroup) - 1)];
}

std::uint8_t GroupTable::memberAt(int group, int index) const
{
    const auto& members = slot(group).members;
    // Member numbers start at 1, and an out-of-range number gives 0.
    if (index < 1 || index > static_cast<int>(members.size()))
        return 0;
    return members[static_cast<std::size_t>(index - 1)];
}

int GroupFromTag(int tag)
{
    return std::clamp(tag, 1, SingleDeviceGroup);
}

} // namespace sorvane
