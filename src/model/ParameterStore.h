// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The parameter sets of groups 1..10, the parametric-EQ working copy and the
// curve FLAT flags. The store holds data only; sending is the callers' job.

#include "model/GroupParams.h"

namespace sorvane
{

struct PeqWorkingCopy {
    int channel = 1;      // 1..4
    int selectedBand = 1; // 1..5
    ChannelBands bands{};
};

using CurveFlatFlags = std::array<std::array<bool, BandCount>, ChannelCount>;

class ParameterStore
{
public:
    ParameterStore();

    // Group numbers outside 1..10 are read as the nearest of them.
    GroupParams& group(int number);
    const GroupParams& group(int number) const;

    void ResetGroupParams(int number);
    void ResetAll();

    // Copies the five bands of the group's channel into the working copy and
    // sets that channel's curve FLAT flags from the bands' bypass bytes.
    void LoadPeqWorkingCopy(int groupNumber, int channel);
    // Copies the working copy back into the group's channel being edited.
    void StorePeqWorkingCopy(int groupNumber);

    PeqWorkingCopy peq;
    CurveFlatFlags curveFlat{};

private:
    std::array<GroupParams, GroupCount> groups_;
};

// Clamps a channel number to 1..4 and returns its array index.
int ChannelIndex(int channel);

} // namespace sorvane
