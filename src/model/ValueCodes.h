// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Device codes shared by the live edit commands and the program image.

#include <array>
#include <cstdint>

namespace sorvane
{

inline constexpr std::uint8_t SignPositive = 0xAA; // zero or positive
inline constexpr std::uint8_t SignNegative = 0x55;
inline constexpr std::uint8_t BandFlatMark = 0x64; // last byte of a bypassed band

// Round half to even, as the devices' codes expect.
double RoundHalfEven(double value);

struct WholeHundredths {
    int whole;
    int hundredths; // 0..99
};

// Whole part and hundredths of a non-negative value: the whole part is the
// nearest integer and a negative remainder borrows one from it, so 3.7 gives
// 3 and 70 and 99.994 gives 99 and 99.
WholeHundredths SplitWholeHundredths(double value);

// Whole + hundredths / 100, the inverse of the split.
double JoinWholeHundredths(std::uint8_t whole, std::uint8_t hundredths);

using GainCode = std::array<std::uint8_t, 3>;
using DelayCode = std::array<std::uint8_t, 2>;
using FilterCode = std::array<std::uint8_t, 4>;
using PeqBandCode = std::array<std::uint8_t, 9>;

// |dB| as whole and hundredths (at most 255.99), then the sign byte.
GainCode EncodeGain(double decibels);
double DecodeGain(const std::uint8_t* code);

// Delay in milliseconds as whole and hundredths (at most 255.99 ms).
DelayCode EncodeDelay(double milliseconds);
double DecodeDelay(const std::uint8_t* code);

// Slope index, then the corner frequency in whole hertz (16-bit) and hundredths.
FilterCode EncodeFilter(int slope, double frequency);

struct PeqBandValues {
    double frequency;
    double gain;
    double q;
    bool flat;
};

// The 9-byte code of one parametric-EQ band.
PeqBandCode PeqBandData(const PeqBandValues& band);

// A 16-bit number, high byte first, limited to 0..65535.
std::array<std::uint8_t, 2> EncodeU16(int value);
int DecodeU16(const std::uint8_t* code);

} // namespace sorvane
