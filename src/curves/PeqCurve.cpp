// SPDX-License-Identifier: GPL-3.0-or-later
#include "curves/PeqCurve.h"

#include "model/FrequencyTables.h"
#include "model/FrequencyText.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sorvane
{

namespace
{
// A band marked flat adds these units, the same as PeqCurveUnits gives for a 0 dB level: Ceil(200
// - 120) = 80.
constexpr int FlatBandUnits = 80;

// NaN gives 0, and clamping to ±1e6 first keeps the cast within int range.
int CeilToInt(double value)
{
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::ceil(std::clamp(value, -1e6, 1e6)));
}
} // namespace

double PeqBandShape(int position, double q, double gain, double frequency)
{
    const int centre = GridIndexOf(frequency);
    // k is 360 at the band's own grid position, where theta is 2π and cos is 1, giving the peak.
    const int k = position - centre + 360;
    // Beyond 180 grid steps from the centre the shape stays at its far-flank value.
    const double theta =
        (k >= 180 && k <= 540) ? 2.0 * std::numbers::pi * k / 360.0 : std::numbers::pi;
    const double l = 0.3 * q / 97.0 + 0.6;
    // At the centre this reduces to exactly gain; at the far flank it is gain·(1-l)²/(1+l)², e.g.
    // q = 97 gives l = 0.9 and about 0.0028·gain.
    return gain * (1.0 - l * l) / (1.0 - 2.0 * l * std::cos(theta) + l * l) * (1.0 - l) / (1.0 + l);
}

int PeqCurveUnits(double level)
{
    return CeilToInt(200.0 - 50.0 / 3.0 * level - 120.0);
}

PeqCurveResult PeqCurve(const ChannelBands& bands, const std::array<bool, BandCount>& flat)
{
    PeqCurveResult result{};
    for (int i = 1; i <= PeqCurvePointCount; ++i) {
        int sum = 0;
        for (std::size_t b = 0; b < BandCount; ++b) {
            const auto& band = bands[b];
            const int units =
                flat[b] ? FlatBandUnits
                        : PeqCurveUnits(PeqBandShape(i, band.q, band.gain, band.frequency));
            sum += units / 2; // truncates toward zero
        }
        // Summed units of 0 give (150 + 22) / 4 - 18 = 25 dB, and each further unit of sum lowers
        // the level by 1/8 dB.
        const double level = (150.0 - (3.0 * sum / 6.0 - 22.0)) / 4.0 - 18.0;
        result.points[static_cast<std::size_t>(i - 1)] = {GridFrequencyAt(i), level};
    }
    for (std::size_t b = 0; b < BandCount; ++b) {
        const int e = GridIndexOf(bands[b].frequency);
        const double g = bands[b].gain;
        const double left = GridFrequencyAt(e);
        const double right = GridFrequencyAt(e + 2);
        // Each marker is a closed box two grid steps wide from the band's grid position, 0.6 dB
        // tall around its gain.
        result.markers[b] = {
            {{left, g + 0.3}, {left, g - 0.3}, {right, g - 0.3}, {right, g + 0.3}}};
    }
    return result;
}

} // namespace sorvane
