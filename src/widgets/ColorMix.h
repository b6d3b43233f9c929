// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>

namespace sorvane
{

// The colour weightOfA (0..1) of the way from b to a: used to dim and tint
// painted parts towards the palette's background.
QColor MixColors(const QColor& a, const QColor& b, double weightOfA);

} // namespace sorvane
