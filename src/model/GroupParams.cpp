// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/GroupParams.h"

namespace sorvane
{

namespace
{
constexpr int Flat = 0;
// Slope indices into SlopeNames: 0 is Flat, 11 is 12dB Butterworth and 14 is 24dB Link-Riley.
constexpr int Butterworth12 = 11;
constexpr int LinkRiley24 = 14;

// Indices into XoverFreqTable; 105 is the 35 entries below the grid plus 75.8 Hz at FreqGrid index
// 70.
constexpr int Index10_2Hz = 1;
constexpr int Index75_8Hz = 105;
constexpr int Index1780Hz = 268;
constexpr int Index20_2kHz = 394;
} // namespace

GroupParams DefaultGroupParams()
{
    GroupParams params;
    params.levels[1].level = -20; // the high way starts 2 dB down

    // Field order is low-pass index, high-pass index, low-pass slope, high-pass slope: High and
    // Low split at 1780 Hz with 24 dB Link-Riley slopes.
    params.crossover[0] = {Index20_2kHz, Index75_8Hz, Flat, Butterworth12};
    params.crossover[1] = {Index20_2kHz, Index1780Hz, Flat, LinkRiley24};
    params.crossover[2] = {Index1780Hz, Index75_8Hz, LinkRiley24, LinkRiley24};
    params.crossover[3] = {Index75_8Hz, Index10_2Hz, LinkRiley24, Flat};
    return params;
}

} // namespace sorvane
