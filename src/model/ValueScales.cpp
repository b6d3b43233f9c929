// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ValueScales.h"

#include "model/FrequencyTables.h"
#include "model/FrequencyText.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{

namespace
{
// Tolerance subtracted before ceil and added before floor, so a product such as 0.3 x 10, stored
// just above 3, still lands on 3.
constexpr double Noise = 1e-9;

// Non-finite input becomes 0 and the rest is clamped to plus or minus 1e9 before the cast, so the
// cast always fits in an int.
int ToInt(double value)
{
    if (!std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(value, -1e9, 1e9));
}
} // namespace

int CeilPosition(double value)
{
    return ToInt(std::ceil(value - Noise));
}
int FloorPosition(double value)
{
    return ToInt(std::floor(value + Noise));
}

double PeqFrequencyFromPosition(double position)
{
    return GridFrequencyAt(CeilPosition(position));
}
int PeqFrequencyPosition(double frequency)
{
    return GridIndexOf(frequency);
}

double PeqGainFromPosition(double position)
{
    // Position 0 gives -12.0 dB, 120 gives 0.0 and 240 gives +12.0.
    return (CeilPosition(position) - 120) / 10.0;
}
int PeqGainPosition(double gain)
{
    return CeilPosition(gain * 10.0) + 120;
}

double PeqQFromPosition(double position)
{
    return CeilPosition(position) / 10.0;
}
int PeqQPosition(double q)
{
    return CeilPosition(q * 10.0);
}

double RequantiseGain(double gain)
{
    // Adding 0.9 tenths before flooring rounds up any fraction of 0.01 dB or more: 1.21 gives 12.1
    // + 0.9 = 13.0, floored to 13, so 1.3, while 1.205 gives 12.95, floored to 12, so 1.2.
    return FloorPosition(gain * 10.0 + 0.9) / 10.0;
}

double XoverFrequencyFromPosition(int position)
{
    return XoverFrequencyAt(position);
}

double ChannelLevelFromPosition(int position)
{
    return position / 10.0;
}
int ChannelLevelPosition(double decibels)
{
    return ToInt(std::round(decibels * 10.0));
}

double MasterLevelFromPosition(int position)
{
    return (position - 700) / 10.0;
}
int MasterLevelPosition(double decibels)
{
    // -3.5 dB gives -35 + 700 = 665; the floor's noise margin keeps a product just under 665 from
    // becoming 664.
    return FloorPosition(decibels * 10.0 + 700.0);
}

} // namespace sorvane
