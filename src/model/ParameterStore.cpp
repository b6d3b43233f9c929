// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ParameterStore.h"

#include <algorithm>

namespace sorvane
{

namespace
{
std::size_t GroupIndex(int number)
{
    // Clamping makes group 0 read as group 1 and group 12 as group 10.
    return static_cast<std::size_t>(std::clamp(number, 1, GroupCount) - 1);
}
} // namespace

int ChannelIndex(int channel)
{
    return std::clamp(channel, 1, ChannelCount) - 1;
}

ParameterStore::ParameterStore()
{
    ResetAll();
}

GroupParams& ParameterStore::group(int number)
{
    return groups_[GroupIndex(number)];
}

const GroupParams& ParameterStore::group(int number) const
{
    return groups_[GroupIndex(number)];
}

void ParameterStore::ResetGroupParams(int number)
{
    group(number) = DefaultGroupParams();
}

void ParameterStore::ResetAll()
{
    // One default set is copied into all ten groups.
    groups_.fill(DefaultGroupParams());
}

void ParameterStore::LoadPeqWorkingCopy(int groupNumber, int channel)
{
    // The channel is clamped before it is recorded, so a call with channel 7 edits channel 4 and
    // peq.channel holds 4.
    const auto c = static_cast<std::size_t>(ChannelIndex(channel));
    peq.channel = static_cast<int>(c) + 1;
    // The bands are copied, so edits to peq.bands leave the group unchanged until
    // StorePeqWorkingCopy.
    peq.bands = group(groupNumber).peq[c];
    // Only this channel's FLAT flags are set here; the other channels keep theirs.
    for (std::size_t b = 0; b < BandCount; ++b)
        curveFlat[c][b] = peq.bands[b].bypass != 0;
}

void ParameterStore::StorePeqWorkingCopy(int groupNumber)
{
    // The target channel is the one recorded at the last load; the group is whichever number the
    // caller passes now.
    group(groupNumber).peq[static_cast<std::size_t>(ChannelIndex(peq.channel))] = peq.bands;
}

} // namespace sorvane
