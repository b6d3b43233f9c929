// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/NumericText.h"

#include "widgets/ValueLimits.h"

#include <QRegularExpression>
#include <cmath>

namespace sorvane
{

namespace
{
constexpr QChar kTypographicMinus(0x2212);
} // namespace

QString FormatNumber(double value, int decimals, const QString& unit, bool spaced)
{
    // QString::number does not use the locale, so the separator is always a dot.
    const QString number = QString::number(RoundToDecimals(value, decimals), 'f', decimals);
    if (unit.isEmpty())
        return number;
    return spaced ? number + QLatin1Char(' ') + unit : number + unit;
}

std::optional<double> ParseNumber(const QString& text, const QString& unit)
{
    QString number = text.trimmed();
    // Only one trailing unit is removed, in any letter case: "-12.5db" with unit "dB" leaves
    // "-12.5".
    if (!unit.isEmpty() && number.endsWith(unit, Qt::CaseInsensitive))
        number = number.chopped(unit.size()).trimmed();
    number.replace(kTypographicMinus, QLatin1Char('-'));
    number.replace(QLatin1Char(','), QLatin1Char('.'));

    // Plain decimal notation only: QString::toDouble would also take "inf",
    // "nan" and exponents.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)$"));
    // This accepts "5.", ".5" and "+3" and rejects "1e3", "." and the empty text.
    if (!decimal.match(number).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = number.toDouble(&ok);
    // A very long string of digits can still overflow to infinity, and that gives nothing.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

bool CouldBecomeNumber(const QString& text, const QString& unit)
{
    const QString unitLower = unit.toLower();
    for (const QChar c : text) {
        if (c.isDigit() || c.isSpace() || c == QLatin1Char('+') || c == QLatin1Char('-') ||
            c == kTypographicMinus || c == QLatin1Char('.') || c == QLatin1Char(','))
            continue;
        // Any other character passes if it occurs anywhere in the unit, in any order; only
        // ParseNumber() decides whether the text is complete.
        if (!unitLower.contains(c.toLower()))
            return false;
    }
    return true;
}

} // namespace sorvane
