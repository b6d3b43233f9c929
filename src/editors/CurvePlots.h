// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// How the parametric-EQ, crossover and limiter windows set up their plots and
// colour their traces. The plots only show: the user cannot edit them.

#include <QColor>

namespace sorvane
{

class ResponsePlot;

inline constexpr int PeqCurveTrace = 0; // traces 1..5 are the markers of bands 1..5

// 20 Hz .. 20.92 kHz by -15 .. +15 dB, axis titles "Hz" and "dB", the curve
// (width 2) and five band markers (width 3).
void SetUpPeqPlot(ResponsePlot& plot);
// 10 Hz .. 20.21 kHz by -15 .. +15 dB, one curve of width 2.
void SetUpXoverPlot(ResponsePlot& plot);
// Input against output level, both linear -70 .. +10 dB, axis titles "In(dB)"
// and "Out(dB)", one curve of width 2.
void SetUpLimiterPlot(ResponsePlot& plot);

// Channel 1 aqua, 2 red, 3 fuchsia, 4 white.
QColor ChannelCurveColor(int channel);
// Band 2 yellow, 3 lime, 4 pink; bands 1 and 5 the plot's own trace colours.
QColor BandMarkerColor(int band);

} // namespace sorvane
