// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace sorvane
{

struct CurvePoint {
    double frequency; // Hz
    double level;     // dB
};

} // namespace sorvane
