#pragma once

namespace sorvane
{

struct CurvePoint {
    double frequency; // Hz
    double level;     // dB
};

} // namespace sorvane
