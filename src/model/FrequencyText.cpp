// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FrequencyText.h"

#include "model/FrequencyTables.h"

#include <QLocale>
#include <algorithm>

namespace sorvane
{

int GridIndexOf(double frequency)
{
    // FreqGrid ascends, so lower_bound finds the first entry not below the frequency: 90.5 Hz
    // lands on 94.0 at index 80, past 90.1 at index 79.
    if (frequency <= 19.0)
        return 0;
    const auto it = std::lower_bound(FreqGrid.begin(), FreqGrid.end(), frequency);
    if (it == FreqGrid.end())
        return static_cast<int>(FreqGridSize) - 1;
    return static_cast<int>(it - FreqGrid.begin());
}

SnappedFrequency SnapTypedFrequency(double frequency)
{
    // Below 10 Hz is read as 19.7 Hz; 10 to 19.7 Hz also ends at index 0 through the loop below.
    if (frequency < 10.0)
        frequency = 19.7;
    if (frequency > 20200.0)
        frequency = 20200.0;
    int index = static_cast<int>(FreqGridSize) - 1;
    // The loop stops short of the last index, which stays the default: 1001 Hz stops at 1020 Hz,
    // and a NaN, which matches no comparison, ends at 20200 Hz.
    for (int i = 0; i < index; ++i) {
        if (FreqGrid[static_cast<std::size_t>(i)] >= frequency) {
            index = i;
            break;
        }
    }
    return {index, FreqGrid[static_cast<std::size_t>(index)]};
}

double ParseFrequencyText(const QString& text)
{
    QString upper = text.toUpper();
    // A K anywhere means kilohertz; then every ASCII letter is dropped, so "2.5kHz" leaves "2.5",
    // which gives 2500.
    const bool kilo = upper.contains(QLatin1Char('K'));
    upper.removeIf([](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); });
    upper = upper.trimmed();

    bool ok = false;
    QLocale locale;
    // Group separators are rejected, so "1,000" fails in both locales; the C-locale retry lets
    // "1.5" parse where the user's locale uses a decimal comma.
    locale.setNumberOptions(QLocale::RejectGroupSeparator);
    double value = locale.toDouble(upper, &ok);
    if (!ok) {
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        value = c.toDouble(upper, &ok);
    }
    if (!ok)
        return FrequencyRejected;
    return kilo ? value * 1000.0 : value;
}

QString FormatFrequency(double frequency)
{
    // Up to 1000 Hz the readout is in hertz; above it, kilohertz with at least one decimal, so
    // 12100 becomes "12.1KHz".
    if (frequency <= 1000.0)
        return QString::number(frequency, 'f', QLocale::FloatingPointShortest) +
               QLatin1String("Hz");
    QString text = QString::number(frequency / 1000.0, 'f', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1String(".0");
    return text + QLatin1String("KHz");
}

} // namespace sorvane
