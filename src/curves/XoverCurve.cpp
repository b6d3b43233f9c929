// SPDX-License-Identifier: GPL-3.0-or-later
#include "curves/XoverCurve.h"

#include "model/FrequencyTables.h"

#include <cmath>
#include <numbers>

namespace sorvane
{

namespace
{
constexpr double Pi = std::numbers::pi;

struct SincKnee {
    double slope;     // S, dB per octave
    double lowCorner; // XL, degrees; the high-pass corner is 180 - XL
};

// Sinc-knee constants by slope index; slopes 0 and 6..9 have other shapes.
constexpr std::array<SincKnee, SlopeCount> SincKnees = {{
    {0, 0},         // Flat
    {6, 108.6038},  // 6dB Butterworth
    {12, 108.6038}, // 12dB/0.5
    {12, 95.113},   // 12dB/0.6
    {12, 80.7976},  // 12dB/0.7
    {12, 64.8074},  // 12dB/0.8
    {12, 0},        // 12dB/1.0
    {12, 0},        // 12dB/1.2
    {12, 0},        // 12dB/1.5
    {12, 0},        // 12dB/2.0
    {12, 80.7976},  // 12dB Bessel
    {12, 73.0921},  // 12dB Butterworth
    {18, 59.4463},  // 18dB Butterworth
    {24, 50.5973},  // 24dB Butterworth
    {24, 85.702},   // 24dB Link-Riley
}};

// Slope 6 is the plain parabola; slopes 7 to 9 are the peaked ones of PeakOf.
constexpr int QParabola = 6;
bool IsQFamily(int slope)
{
    return slope >= 6 && slope <= 9;
}

// Peak of the peaked parabolas, slopes 7..9.
double PeakOf(int slope)
{
    // Slope 9, and any other value passed, peaks at 6 dB.
    return slope == 7 ? 1.2 : slope == 8 ? 3.0 : 6.0;
}

double Sinc(double r)
{
    // Callers never pass 0: the low-pass calls it only for theta above 0, the high-pass only for
    // arguments strictly between -π and 0.
    return std::sin(r) / r;
}

// First grid position whose frequency reaches the curve table's corner; 360 if none.
int CornerPosition(int xoverIndex)
{
    const double corner = XoverCurveTable[static_cast<std::size_t>(xoverIndex)];
    for (std::size_t j = 0; j < FreqGridSize; ++j) {
        if (FreqGrid[j] >= corner)
            return static_cast<int>(j);
    }
    return static_cast<int>(FreqGridSize);
}

int ClampIndex(int index)
{
    // Held within 0..XoverTableSize - 1 so the table read in CornerPosition stays in range.
    return index < 0 ? 0 : index >= int(XoverTableSize) ? int(XoverTableSize) - 1 : index;
}
int ValidSlope(int slope)
{
    // An unknown slope draws as flat, which also keeps the SincKnees lookup in range.
    return IsValidSlope(slope) ? slope : 0;
}
} // namespace

XoverShape::XoverShape(const XoverSettings& settings)
    : lowSlope_(ValidSlope(settings.lowPassSlope)), highSlope_(ValidSlope(settings.highPassSlope)),
      highIndex_(ClampIndex(settings.highPassIndex))
{
    const int lowIndex = ClampIndex(settings.lowPassIndex);
    cornerLow_ = CornerPosition(lowIndex);
    cornerHigh_ = CornerPosition(highIndex_);
    // The 12 dB/Q family places its corners by table position instead.
    low_ = IsQFamily(lowSlope_) ? lowIndex - 29 : cornerLow_;
    high_ = IsQFamily(highSlope_) ? highIndex_ - 36 : cornerHigh_;
    // Integer division truncates: low_ 100 and high_ 41 give 70.
    middle_ = (low_ + high_) / 2;
}

double XoverShape::lowPass(int i) const
{
    const int s = lowSlope_;
    if (s == 0)
        return 0.0;
    if (s == QParabola) {
        const double slope = 12.0;
        const double e = low_ + 36.0;
        const double a = 205.0 * slope / (180.0 + 5.0 * slope) - e;
        const double b = -slope / (36.0 * (e - a));
        // The parabola is 0 at low_ and -12 dB at low_ + 36, since there i - a equals e - a and
        // b·36·(e - a) is -12.
        if (i > low_ - 5)
            return b * (i - low_) * (i - a);
        if (middle_ < i) {
            // The rise reaches 1.134 at low_ - 5; the middle_ + 5 == low_ case avoids dividing by
            // zero, and then no i reaches this branch.
            const double d = middle_ + 5 == low_ ? 5.0 : 5.0 / std::pow(low_ - 5 - middle_, 2);
            return 1.134 * std::pow(i - middle_, 2) * d / 5.0;
        }
        return 0.0;
    }
    if (IsQFamily(s)) {
        const double t = PeakOf(s);
        // 1296 is 36 squared: 36 positions past low_ the level is 2t - 12, e.g. -9.6 dB for slope
        // 7.
        if (i > low_)
            return t + (t - 12.0) * std::pow(i - low_, 2) / 1296.0;
        if (middle_ < i)
            return t * std::pow(i - middle_, 2) / std::pow(low_ - middle_, 2);
        return 0.0;
    }
    const auto& knee = SincKnees[static_cast<std::size_t>(s)];
    // theta climbs from the knee angle at cornerLow_ to 180 at cornerLow_ + 36, where Sinc is 0
    // and the level is -slope.
    const double theta = knee.lowCorner + (180.0 - knee.lowCorner) * (i - cornerLow_) / 36.0;
    if (theta <= 0.0)
        return 0.0;
    // Past that the fall goes on in a straight line that also gives -slope at cornerLow_ + 36, so
    // both pieces meet.
    if (theta >= 180.0)
        return (3.0 - knee.slope) * (i - cornerLow_) / 36.0 - 3.0;
    return knee.slope * (Sinc(2.0 * Pi * theta / 360.0) - 1.0);
}

double XoverShape::highPass(int i) const
{
    const int s = highSlope_;
    if (s == 0)
        return 0.0;
    if (s == QParabola) {
        const double slope = 12.0;
        const double a = 205.0 * slope / (5.0 * slope - 36.0) + (high_ - 36.0);
        const double b = (-slope / 36.0) / ((high_ - 36.0) - a);
        // Mirror of the low-pass parabola: 0 at high_ and -12 dB 36 positions below it.
        if (i < high_ + 5)
            return -b * (i - high_) * (i - a);
        if (middle_ > i) {
            const double d = middle_ - 5 == high_ ? 5.0 : 5.0 / std::pow(high_ + 5 - middle_, 2);
            return 1.134 * std::pow(i - middle_, 2) * d / 5.0;
        }
        return 0.0;
    }
    if (IsQFamily(s)) {
        const double t = PeakOf(s);
        if (i < high_)
            return t + (t - 12.0) * std::pow(i - high_, 2) / 1296.0;
        // The middle_ != high_ test keeps the divisor from being zero.
        if (middle_ > i && middle_ != high_)
            return t * std::pow(i - middle_, 2) / std::pow(high_ - middle_, 2);
        return 0.0;
    }
    const auto& knee = SincKnees[static_cast<std::size_t>(s)];
    const double highCorner = 180.0 - knee.lowCorner;
    // theta is 0 at base - 36 and the high corner angle at base; Sinc is even, so the shift by π
    // makes the level there equal the low-pass level at its own corner.
    const int base = highIndex_ < 36 ? highIndex_ - 36 : cornerHigh_;
    const double theta = highCorner * ((i - base) + 36.0) / 36.0;
    if (theta >= 180.0)
        return 0.0;
    if (theta <= 0.0)
        return (3.0 - knee.slope) * (i - cornerHigh_) / -36.0 - 3.0;
    return knee.slope * (Sinc(2.0 * Pi * theta / 360.0 - Pi) - 1.0);
}

XoverCurveResult XoverCurve(const XoverSettings& settings)
{
    const XoverShape shape(settings);
    XoverCurveResult points{};
    for (int i = XoverCurveFirstPosition; i <= XoverCurveLastPosition; ++i) {
        // Position -34 reads XoverFreqTable[1]; point k holds position k - 34.
        points[static_cast<std::size_t>(i - XoverCurveFirstPosition)] = {
            XoverFreqTable[static_cast<std::size_t>(i + 35)], shape.lowPass(i) + shape.highPass(i)};
    }
    return points;
}

} // namespace sorvane
