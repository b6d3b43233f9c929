// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ValueLimits.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{

// Returns nothing for NaN or an infinity, so the control keeps its value; otherwise std::clamp,
// which requires lo <= hi, so the range should pass IsUsableRange first.
std::optional<double> LimitedValue(double value, double lo, double hi)
{
    if (!std::isfinite(value))
        return std::nullopt;
    return std::clamp(value, lo, hi);
}

double RoundToDecimals(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    // Decimals outside 0..10 are clamped first, so 12 acts as 10 and -3 as 0. Example: 1.25 at one
    // decimal scales to 12.5, std::round gives 13, and dividing back gives 1.3.
    const double scale = std::pow(10.0, std::clamp(decimals, 0, 10));
    const double scaled = value * scale;
    // Too large to carry a fraction at this scale: already exact.
    if (std::fabs(scaled) >= 1e15)
        return value;
    const double rounded = std::round(scaled) / scale;
    // The comparison also catches -0.0: -0.04 at one decimal rounds to -0.0, which compares equal
    // to 0.0, so plain 0 is returned.
    return rounded == 0.0 ? 0.0 : rounded;
}

bool IsUsableRange(double lo, double hi)
{
    return std::isfinite(lo) && std::isfinite(hi) && lo < hi;
}

double NiceStep(double span, int maxIntervals)
{
    if (!std::isfinite(span) || span <= 0.0 || maxIntervals <= 0)
        return 0.0;
    // Example: span 140 in 7 parts gives rough 20, power 10; factors 1 and 1×10 fall short, 2×10 =
    // 20 is taken. Span 100 in 3 parts: rough 33.3, so 50 is chosen, giving 2 intervals.
    const double rough = span / maxIntervals;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        // A little tolerance so that 140 / 7 picks 20, not 50.
        if (factor * power >= rough * (1.0 - 1e-9))
            return factor * power;
    }
    return 10.0 * power;
}

} // namespace sorvane
