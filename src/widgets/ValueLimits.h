// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

namespace sorvane
{

// The value a control should take for a requested value: limited to lo..hi, or
// nothing when the request is NaN or infinite (the control keeps its value).
std::optional<double> LimitedValue(double value, double lo, double hi);

// value rounded half away from zero to the given number of decimals (0..10),
// with -0 turned into 0 so that it never shows as "-0.0".
double RoundToDecimals(double value, int decimals);

// True when lo..hi is a usable range: both finite and lo < hi.
bool IsUsableRange(double lo, double hi);

// The smallest step of 1, 2 or 5 times a power of ten that divides span into
// at most maxIntervals parts (for scale ticks); 0 when span or maxIntervals
// is not positive and finite.
double NiceStep(double span, int maxIntervals);

} // namespace sorvane
