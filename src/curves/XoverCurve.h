// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The crossover response as the editor draws it: one high-pass and one
// low-pass shape on grid positions, with fixed shape constants per slope.

#include "curves/CurvePoint.h"

#include <array>

namespace sorvane
{

inline constexpr int XoverCurveFirstPosition = -34;
inline constexpr int XoverCurveLastPosition = 359;
inline constexpr int XoverCurvePointCount = XoverCurveLastPosition - XoverCurveFirstPosition + 1;

struct XoverSettings {
    int lowPassIndex;
    int lowPassSlope;
    int highPassIndex;
    int highPassSlope;
};

// Level in dB of the low-pass and high-pass parts at each grid position.
class XoverShape
{
public:
    explicit XoverShape(const XoverSettings& settings);
    double lowPass(int position) const;
    double highPass(int position) const;

private:
    int lowSlope_;
    int highSlope_;
    int highIndex_;
    int cornerLow_;  // cL
    int cornerHigh_; // cH
    int low_;        // L
    int high_;       // H
    int middle_;     // m
};

using XoverCurveResult = std::array<CurvePoint, XoverCurvePointCount>;

// Points for grid positions -34..359, 10.2 Hz .. 20.2 kHz.
XoverCurveResult XoverCurve(const XoverSettings& settings);

} // namespace sorvane
