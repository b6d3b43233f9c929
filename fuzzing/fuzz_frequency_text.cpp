// SPDX-License-Identifier: GPL-3.0-or-later
// Text typed into a frequency box, read with the decimal point and with the
// decimal comma of the user's language. A number comes back or the refusal
// mark, never NaN; the editors' snapping gives a grid frequency; and a readout
// typed back gives the frequency it shows.

#include "FuzzCheck.h"
#include "model/FrequencyTables.h"
#include "model/FrequencyText.h"

#include <QLocale>
#include <cmath>

using namespace sorvane;

namespace
{
bool Close(double a, double b)
{
    return std::abs(a - b) <= 1e-9 * std::max(std::abs(a), std::abs(b));
}

void CheckTyped(const QString& text)
{
    const double typed = ParseFrequencyText(text);
    FUZZ_CHECK(!std::isnan(typed));
    if (typed == FrequencyRejected || !std::isfinite(typed))
        return;

    const SnappedFrequency snapped = SnapTypedFrequency(typed);
    FUZZ_CHECK(snapped.index >= 0 && snapped.index < static_cast<int>(FreqGridSize));
    FUZZ_CHECK(snapped.frequency == FreqGrid[static_cast<std::size_t>(snapped.index)]);
    const int grid = GridIndexOf(typed);
    FUZZ_CHECK(grid >= 0 && grid < static_cast<int>(FreqGridSize));

    const QString readout = FormatFrequency(typed);
    const double again = ParseFrequencyText(readout);
    FUZZ_CHECK(again == FrequencyRejected || Close(again, typed));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const auto language : {QLocale::C, QLocale::German}) {
        QLocale::setDefault(QLocale(language));
        CheckTyped(text);
    }
    return 0;
}
