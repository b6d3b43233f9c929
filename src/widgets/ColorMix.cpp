// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ColorMix.h"

#include <algorithm>

namespace sorvane
{

QColor MixColors(const QColor& a, const QColor& b, double weightOfA)
{
    // Weights outside 0..1 are clamped, so the result stays between the two colours; 0.25 gives a
    // quarter of a and three quarters of b.
    const double w = std::clamp(weightOfA, 0.0, 1.0);
    auto mix = [w](float x, float y) { return static_cast<float>(x * w + y * (1.0 - w)); };
    return QColor::fromRgbF(mix(a.redF(), b.redF()), mix(a.greenF(), b.greenF()),
                            mix(a.blueF(), b.blueF()));
}

} // namespace sorvane
