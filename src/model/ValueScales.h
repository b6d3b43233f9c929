// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Control positions <-> engineering values for the editors' sliders and boxes.
// Controls report floating positions; Ceil and Floor here ignore the last bits
// of binary noise (0.3 x 10 is 3, not 3.0000000000000004).

namespace sorvane
{

int CeilPosition(double value);
int FloorPosition(double value);

// Parametric EQ: frequency slider 0..359, gain slider 0..240, Q slider 4..1281.
double PeqFrequencyFromPosition(double position);
int PeqFrequencyPosition(double frequency);
double PeqGainFromPosition(double position);
int PeqGainPosition(double gain);
double PeqQFromPosition(double position);
int PeqQPosition(double q);

// Band gains are kept in whole tenths; a fraction of 0.01 dB or more rounds up.
double RequantiseGain(double gain);

// Crossover frequency slider 0..394.
double XoverFrequencyFromPosition(int position);

// Channel level slider -600..60 in tenths of a dB.
double ChannelLevelFromPosition(int position);
int ChannelLevelPosition(double decibels);

// Group master (array gain) slider 0..700: -70.0 .. 0.0 dB.
double MasterLevelFromPosition(int position);
int MasterLevelPosition(double decibels);

} // namespace sorvane
