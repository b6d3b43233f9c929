// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <optional>

namespace sorvane
{

// "-12.5 dB": the number with a fixed count of decimals, then a space (unless
// told otherwise: "-3.50dB") and the unit when there is one. Always with a
// dot, whatever the system locale.
QString FormatNumber(double value, int decimals, const QString& unit, bool spaced = true);

// Reads what a person typed into a number box: an optional sign (also the
// typographic minus), digits with a dot or a comma, surrounding spaces and
// optionally the box's own unit after the number ("-12.5dB", "-12,5 dB").
// Anything else, and NaN or infinity, gives nothing.
std::optional<double> ParseNumber(const QString& text, const QString& unit);

// Whether text could still become a number while it is being typed: only
// signs, digits, separators, spaces and the unit's characters.
bool CouldBecomeNumber(const QString& text, const QString& unit);

} // namespace sorvane
