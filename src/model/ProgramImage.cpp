// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ProgramImage.h"

#include "model/FrequencyTables.h"
#include "model/ValueCodes.h"

#include <algorithm>
#include <cstring>

namespace sorvane
{

namespace
{
// Code sizes in bytes; a limiter code is the threshold byte followed by three 2-byte values.
constexpr int GainCodeSize = 3;
constexpr int BandCodeSize = 9;
constexpr int FilterCodeSize = 4;
constexpr int LimiterCodeSize = 7;

std::size_t At(int offset)
{
    return static_cast<std::size_t>(offset);
}

template <std::size_t N>
void Put(ProgramImage& image, int offset, const std::array<std::uint8_t, N>& code)
{
    // The sections tile the image exactly: 24+12=36, 36+180=216, 216+32=248, 248+8=256, 256+4=260,
    // 260+28=288.
    std::copy(code.begin(), code.end(), image.begin() + offset);
}

int BandOffset(std::size_t channel, std::size_t band)
{
    // Channel index 1, band index 2 starts at 36+(5+2)*9=99.
    return ImageLayout::Peq + static_cast<int>(channel * BandCount + band) * BandCodeSize;
}

int FilterOffset(std::size_t channel)
{
    // Each channel has 8 bytes, the high-pass code first; channel index 2 starts at 232.
    return ImageLayout::Crossover + static_cast<int>(channel) * 2 * FilterCodeSize;
}

int LimiterOffset(std::size_t channel)
{
    // Channel index 3 starts at 281 and ends on byte 287, the image's last.
    return ImageLayout::Limiter + static_cast<int>(channel) * LimiterCodeSize;
}

// The crossover index whose table frequency is the highest not above f. Codes
// carry hundredths, so a table value within half a hundredth counts as equal.
std::int32_t XoverIndexAtOrBelow(double frequency)
{
    // upper_bound finds the first entry above the frequency, and the step back gives the one at or
    // below it: 93 Hz maps to 90.1 Hz at index 114, and anything under 10 Hz maps to 0.
    const auto it =
        std::upper_bound(XoverFreqTable.begin(), XoverFreqTable.end(), frequency + 0.005);
    if (it == XoverFreqTable.begin())
        return 0;
    return static_cast<std::int32_t>(it - XoverFreqTable.begin() - 1);
}

// A slope byte outside the table is kept as it is, so opening and saving a
// file does not change it; the curve and the slope box show it as "Flat".
std::int32_t SlopeFromByte(std::uint8_t value)
{
    return value;
}

double DecodeFrequency(const std::uint8_t* code)
{
    // Whole hertz are big-endian in the first two bytes and hundredths in the third: 0x00 0x5A
    // 0x0A reads as 90.1.
    return DecodeU16(code) + code[2] / 100.0;
}
} // namespace

ProgramImage PackProgramImage(const GroupParams& params)
{
    ProgramImage image{};
    // Only the 10 name characters are copied, not the terminator; bytes 10, 11 and 13..23 stay
    // zero.
    std::memcpy(image.data() + ImageLayout::Name, DefaultProgramName, ProgramNameLength);
    image[At(ImageLayout::InUse)] = ProgramInUse;

    for (std::size_t c = 0; c < ChannelCount; ++c) {
        const auto& level = params.levels[c];
        // A muted channel is written as -100 dB; on apply, any gain below -60 dB reads back as
        // muted.
        const double gain = level.mute != 0 ? -100.0 : level.level / 10.0;
        Put(image, ImageLayout::Gains + static_cast<int>(c) * GainCodeSize, EncodeGain(gain));

        for (std::size_t b = 0; b < BandCount; ++b) {
            const auto& band = params.peq[c][b];
            // PeqBandData writes gain 0 for a bypassed band, so such a band reads back with gain
            // 0.
            Put(image, BandOffset(c, b),
                PeqBandData({band.frequency, band.gain, band.q, band.bypass != 0}));
        }

        const auto& xover = params.crossover[c];
        // XoverFrequencyAt keeps any index inside the table, so an out-of-range index writes the
        // nearer end frequency.
        Put(image, FilterOffset(c),
            EncodeFilter(xover.highPassSlope, XoverFrequencyAt(xover.highPassIndex)));
        Put(image, FilterOffset(c) + FilterCodeSize,
            EncodeFilter(xover.lowPassSlope, XoverFrequencyAt(xover.lowPassIndex)));

        // Delay is held in hundredths: 1234 becomes 12.34 ms, bytes 12 and 34; EncodeDelay caps it
        // at 255.99 ms.
        Put(image, ImageLayout::Delay + static_cast<int>(c) * 2,
            EncodeDelay(params.delay[c] / 100.0));

        const auto& limiter = params.limiter[c];
        image[At(ImageLayout::Phase) + c] = limiter.phaseAndPostGain;
        const int at = LimiterOffset(c);
        image[At(at)] = limiter.thresholdStep;
        // In the image, decay comes before attack: hold in bytes 1-2, decay in 3-4, attack in 5-6.
        Put(image, at + 1, EncodeU16(limiter.hold));
        Put(image, at + 3, EncodeU16(limiter.decay));
        Put(image, at + 5, EncodeU16(limiter.attack));
    }
    return image;
}

void ApplyProgramImage(const ProgramImage& image, GroupParams& params)
{
    const std::uint8_t* bytes = image.data();
    for (std::size_t c = 0; c < ChannelCount; ++c) {
        const double gain = DecodeGain(bytes + ImageLayout::Gains + c * GainCodeSize);
        // Tenths of a dB, rounded half to even: -2.0 dB gives -20.
        params.levels[c].level = static_cast<std::int32_t>(RoundHalfEven(gain * 10.0));
        params.levels[c].mute = gain < -60.0 ? MuteOn : 0;

        for (std::size_t b = 0; b < BandCount; ++b) {
            const std::uint8_t* code = bytes + BandOffset(c, b);
            auto& band = params.peq[c][b];
            band.frequency = DecodeFrequency(code);
            band.gain = DecodeGain(code + 3);
            // Q and the other decoded values are taken as stored, without limits: Q can be
            // anything up to 255.99.
            band.q = JoinWholeHundredths(code[6], code[7]);
            // Only the exact flat mark sets bypass; every other byte clears it.
            band.bypass = code[8] == BandFlatMark ? 1 : 0;
        }

        const std::uint8_t* highPass = bytes + FilterOffset(c);
        const std::uint8_t* lowPass = highPass + FilterCodeSize;
        auto& xover = params.crossover[c];
        xover.highPassSlope = SlopeFromByte(highPass[0]);
        // Mapping the decoded frequency back through the table keeps every index valid whatever
        // frequency the file holds.
        xover.highPassIndex = XoverIndexAtOrBelow(DecodeFrequency(highPass + 1));
        xover.lowPassSlope = SlopeFromByte(lowPass[0]);
        xover.lowPassIndex = XoverIndexAtOrBelow(DecodeFrequency(lowPass + 1));

        // 12.34 ms becomes 1234 hundredths.
        params.delay[c] = static_cast<std::uint16_t>(
            RoundHalfEven(DecodeDelay(bytes + ImageLayout::Delay + c * 2) * 100.0));

        auto& limiter = params.limiter[c];
        limiter.phaseAndPostGain = bytes[At(ImageLayout::Phase) + c];
        const std::uint8_t* code = bytes + LimiterOffset(c);
        limiter.thresholdStep = code[0];
        limiter.hold = DecodeU16(code + 1);
        limiter.decay = DecodeU16(code + 3);
        limiter.attack = DecodeU16(code + 5);
    }
}

QString ProgramName(const ProgramImage& image)
{
    // All 10 bytes are read as Latin-1, and any padding spaces are kept.
    return QString::fromLatin1(reinterpret_cast<const char*>(image.data()) + ImageLayout::Name,
                               ProgramNameLength);
}

bool ProgramIsInUse(const ProgramImage& image)
{
    return image[At(ImageLayout::InUse)] == ProgramInUse;
}

void SetProgramName(ProgramImage& image, const QByteArray& name)
{
    // "Live" is stored as "Live" followed by six spaces; longer names keep their first 10 bytes.
    const QByteArray padded = name.left(ProgramNameLength).leftJustified(ProgramNameLength, ' ');
    std::memcpy(image.data() + ImageLayout::Name, padded.constData(), ProgramNameLength);
}

ProgramImage ProgramImageFromBytes(const QByteArray& bytes)
{
    ProgramImage image{};
    // Shorter input leaves the rest of the image zero, and bytes past 288 are ignored.
    std::memcpy(image.data(), bytes.constData(),
                static_cast<std::size_t>(std::min<qsizetype>(bytes.size(), ProgramImageSize)));
    return image;
}

QByteArray ProgramImageBytes(const ProgramImage& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.data()), ProgramImageSize);
}

} // namespace sorvane
