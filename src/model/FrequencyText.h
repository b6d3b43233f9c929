// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Frequency conversions between typed text, stored hertz, grid indices and
// readouts.

#include <QString>

namespace sorvane
{

// Returned by ParseFrequencyText for text that is not a number; callers keep
// the old value when they see it.
inline constexpr double FrequencyRejected = 1234567.0;

// Index into FreqGrid: 0 up to 19 Hz, else the first entry >= f. A frequency
// above the grid gives the last index.
int GridIndexOf(double frequency);

struct SnappedFrequency {
    int index;
    double frequency;
};

// A frequency typed into a parametric-EQ box, limited to the grid and moved up
// to the next grid entry.
SnappedFrequency SnapTypedFrequency(double frequency);

// "2.5k" -> 2500, "100Hz" -> 100; FrequencyRejected for text that is no number.
double ParseFrequencyText(const QString& text);

// "19.7Hz", "1000Hz", "1.02KHz", "2.0KHz".
QString FormatFrequency(double frequency);

} // namespace sorvane
