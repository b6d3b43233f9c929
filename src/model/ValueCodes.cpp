// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ValueCodes.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{

namespace
{
std::uint8_t Byte(int value)
{
    // Out-of-range values saturate: -3 gives 0, and 300 gives 255.
    return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
}

// The most a whole-byte-and-hundredths code can carry.
constexpr double ByteCodeMax = 255.99;
} // namespace

// Ties go to the even neighbour: 2.5 gives 2, 3.5 gives 4.
double RoundHalfEven(double value)
{
    // nearbyint follows the default rounding mode, round-to-nearest-even.
    return std::nearbyint(value);
}

WholeHundredths SplitWholeHundredths(double value)
{
    // Keep the integer conversions defined whatever a caller passes in.
    if (!std::isfinite(value))
        return {0, 0};
    // Limiting to a billion keeps the whole part within int.
    value = std::clamp(value, -1e9, 1e9);
    double whole = RoundHalfEven(value);
    // The rounded whole part can lie above the value, leaving a negative remainder; hundredths
    // stay in -50..50 before the borrow below.
    double hundredths = RoundHalfEven((value - whole) * 100.0);
    // Borrowing puts hundredths in 0..99: 12.7 rounds to 13 with -30, which becomes 12 and 70.
    if (hundredths < 0) {
        whole -= 1;
        hundredths += 100;
    }
    return {static_cast<int>(whole), static_cast<int>(hundredths)};
}

double JoinWholeHundredths(std::uint8_t whole, std::uint8_t hundredths)
{
    return whole + hundredths / 100.0;
}

GainCode EncodeGain(double decibels)
{
    // Magnitude and sign are coded apart: -300 dB is stored as 255.99 with the negative sign, and
    // -0.0 counts as positive.
    const double magnitude = std::min(std::fabs(decibels), ByteCodeMax);
    const auto split = SplitWholeHundredths(magnitude);
    return {Byte(split.whole), Byte(split.hundredths), decibels < 0 ? SignNegative : SignPositive};
}

double DecodeGain(const std::uint8_t* code)
{
    const double magnitude = JoinWholeHundredths(code[0], code[1]);
    // Any third byte other than SignNegative reads as positive.
    return code[2] == SignNegative ? -magnitude : magnitude;
}

DelayCode EncodeDelay(double milliseconds)
{
    // Negative delays are stored as 0.
    const auto split = SplitWholeHundredths(std::clamp(milliseconds, 0.0, ByteCodeMax));
    return {Byte(split.whole), Byte(split.hundredths)};
}

double DecodeDelay(const std::uint8_t* code)
{
    return JoinWholeHundredths(code[0], code[1]);
}

FilterCode EncodeFilter(int slope, double frequency)
{
    // 75.8 Hz splits into 75 and 80 and is coded as slope, 0x00, 0x4B, 80.
    const auto split = SplitWholeHundredths(std::clamp(frequency, 0.0, 65535.99));
    const auto hz = EncodeU16(split.whole);
    return {Byte(slope), hz[0], hz[1], Byte(split.hundredths)};
}

PeqBandCode PeqBandData(const PeqBandValues& band)
{
    // The frequency is limited to 19..20200 Hz and Q to 0.4..128.0; gain is limited to ±12 dB, and
    // a flat band's gain becomes zero with the positive sign.
    const auto frequency = SplitWholeHundredths(std::clamp(band.frequency, 19.0, 20200.0));
    const double gain = band.flat ? 0.0 : std::clamp(band.gain, -12.0, 12.0);
    const auto magnitude = SplitWholeHundredths(std::fabs(gain));
    const auto q = SplitWholeHundredths(std::clamp(band.q, 0.4, 128.0));
    const auto hz = EncodeU16(frequency.whole);
    return {hz[0],
            hz[1],
            Byte(frequency.hundredths),
            Byte(magnitude.whole),
            Byte(magnitude.hundredths),
            gain < 0 ? SignNegative : SignPositive,
            Byte(q.whole),
            Byte(q.hundredths),
            band.flat ? BandFlatMark : std::uint8_t{0}};
}

std::array<std::uint8_t, 2> EncodeU16(int value)
{
    // High byte first: 1000 gives 0x03 0xE8; values outside 0..65535 saturate.
    const int v = std::clamp(value, 0, 0xFFFF);
    return {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v & 0xFF)};
}

int DecodeU16(const std::uint8_t* code)
{
    // The inverse of EncodeU16: 0x03 0xE8 reads as 1000.
    return code[0] << 8 | code[1];
}

} // namespace sorvane
