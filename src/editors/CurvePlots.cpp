// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/CurvePlots.h"

#include "widgets/ResponsePlot.h"

namespace sorvane
{

namespace
{
// The level axis of both frequency plots is symmetric, -15 .. +15 dB, with a tick every 3 dB
// (eleven ticks).
constexpr double LevelLimit = 15.0;
constexpr double LevelTickStep = 3.0;

// Everything the EQ and crossover plots share; axis titles are left to the caller. It ends by
// dropping all traces, so the caller's first addTrace becomes trace 0.
void SetUpCommon(ResponsePlot& plot, double lowHz, double highHz)
{
    plot.setFocusPolicy(Qt::NoFocus);
    plot.setXRange(lowHz, highHz);
    plot.setYRange(-LevelLimit, LevelLimit);
    plot.setXTicks(FrequencyTicks(lowHz, highHz));
    plot.setYTicks(LinearTicks(-LevelLimit, LevelLimit, LevelTickStep, QStringLiteral("dB"), true));
    plot.setPlotAreaSize(QSize(360, 150));
    // Called after the plot area, ranges and ticks are set, so the fixed size is taken from the
    // hint at that point.
    plot.setFixedSize(plot.sizeHint());
    plot.removeAllTraces();
}
} // namespace

void SetUpPeqPlot(ResponsePlot& plot)
{
    plot.setXTitle(QStringLiteral("Hz"));
    plot.setYTitle(QStringLiteral("dB"));
    SetUpCommon(plot, 20.0, 20920.0);
    // Added first, so it is PeqCurveTrace (0); the markers follow as traces 1..5 for bands 1..5,
    // each set closed.
    plot.addTrace(ChannelCurveColor(1), 2);
    for (int band = 1; band <= 5; ++band) {
        const int trace = plot.addTrace(BandMarkerColor(band), 3);
        plot.setTraceClosed(trace, true);
    }
}

void SetUpXoverPlot(ResponsePlot& plot)
{
    SetUpCommon(plot, 10.0, 20210.0);
    plot.addTrace(ChannelCurveColor(1), 2);
}

void SetUpLimiterPlot(ResponsePlot& plot)
{
    constexpr double Low = -70.0;
    constexpr double High = 10.0;
    const auto ticks = [](std::initializer_list<int> levels) {
        QList<AxisTick> list;
        for (const int level : levels)
            list.append({double(level), QString::number(level)});
        return list;
    };
    plot.setFocusPolicy(Qt::NoFocus);
    // Both axes are levels in dB, so X is set linear.
    plot.setLinearX(true);
    plot.setXRange(Low, High);
    plot.setYRange(Low, High);
    plot.setXTicks(ticks({-70, -60, -40, -20, 0}));
    plot.setYTicks(ticks({0, -20, -40, -60}));
    plot.setXTitle(QStringLiteral("In(dB)"));
    plot.setYTitle(QStringLiteral("Out(dB)"));
    plot.setPlotAreaSize(QSize(200, 200)); // square: unity gain runs corner to corner
    plot.setFixedSize(plot.sizeHint());
    plot.removeAllTraces();
    plot.addTrace(ChannelCurveColor(1), 2);
}

QColor ChannelCurveColor(int channel)
{
    switch (channel) {
    case 1:
        return {0, 255, 255};
    case 2:
        return {255, 0, 0};
    case 3:
        return {255, 0, 255};
    // Any other channel, such as 0 or 4, gives white.
    default:
        return {255, 255, 255};
    }
}

QColor BandMarkerColor(int band)
{
    switch (band) {
    case 2:
        return {255, 255, 0};
    case 3:
        return {0, 255, 0};
    case 4:
        return {255, 128, 255};
    // Bands 1 and 5, and any other number, take the plot's default colour for that number.
    default:
        return ResponsePlot::DefaultTraceColor(band);
    }
}

} // namespace sorvane
