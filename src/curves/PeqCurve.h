// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The parametric-EQ response as the editor draws it: a display model on grid
// positions with integer curve units, not a filter transfer function.

#include "curves/CurvePoint.h"
#include "model/GroupParams.h"

#include <array>

namespace sorvane
{

inline constexpr int PeqCurvePointCount = 358; // grid positions 1..358

// Level in dB of one band at grid position i.
double PeqBandShape(int position, double q, double gain, double frequency);

// Integer curve units of a level: Ceil(200 - 50/3 * r - 120).
int PeqCurveUnits(double level);

using BandMarker = std::array<CurvePoint, 4>; // closed four-point trace

struct PeqCurveResult {
    std::array<CurvePoint, PeqCurvePointCount> points;
    std::array<BandMarker, BandCount> markers;
};

PeqCurveResult PeqCurve(const ChannelBands& bands, const std::array<bool, BandCount>& flat);

} // namespace sorvane
