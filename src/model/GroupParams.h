// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The parameter set of one group: one four-channel processor. Channel 1 is the
// input ("In"), 2 and 3 the outputs ("High", "Low"); channel 4 is carried in
// every set and image but has no controls. Arrays are indexed channel - 1.

#include <array>
#include <cstdint>

namespace sorvane
{

inline constexpr int ChannelCount = 4;
inline constexpr int BandCount = 5;
inline constexpr int GroupCount = 10;

inline constexpr std::uint8_t MuteOn = 0x80;
inline constexpr std::uint8_t LimiterOff = 100;   // threshold step meaning "off"
inline constexpr std::uint8_t PolarityBit = 0x80; // in the phase and post-gain byte
inline constexpr std::uint8_t PostGainMask = 0x7F;

struct ChannelLevel {
    std::int32_t level = 0; // tenths of a dB, -600..60
    std::uint8_t mute = 0;  // MuteOn or 0

    bool operator==(const ChannelLevel&) const = default;
};

struct PeqBand {
    double frequency = 1000.0; // Hz, a FreqGrid value
    double gain = 0.0;         // dB, whole tenths, -12..12
    double q = 3.0;            // whole tenths, 0.4..128.1
    std::uint8_t bypass = 0;   // 1 = band switched to flat

    bool operator==(const PeqBand&) const = default;
};

struct Crossover {
    std::int32_t lowPassIndex = 394; // into XoverFreqTable
    std::int32_t highPassIndex = 105;
    std::int32_t lowPassSlope = 0; // into SlopeNames
    std::int32_t highPassSlope = 0;

    bool operator==(const Crossover&) const = default;
};

struct Limiter {
    std::uint8_t thresholdStep = LimiterOff; // dB = step - 60
    std::int32_t hold = 10;                  // ms
    std::int32_t attack = 100;               // dB per second
    std::int32_t decay = 100;                // dB per second
    std::uint8_t phaseAndPostGain = 10; // bit 7 polarity, bits 0..6 post-gain step (dB = step - 10)

    bool operator==(const Limiter&) const = default;
};

using ChannelBands = std::array<PeqBand, BandCount>;

struct GroupParams {
    std::array<ChannelLevel, ChannelCount> levels{};
    std::array<ChannelBands, ChannelCount> peq{};
    std::array<Crossover, ChannelCount> crossover{};
    std::array<std::uint16_t, ChannelCount> delay{}; // hundredths of a ms
    std::array<Limiter, ChannelCount> limiter{};

    bool operator==(const GroupParams&) const = default;
};

// The settings of a new group.
GroupParams DefaultGroupParams();

} // namespace sorvane
