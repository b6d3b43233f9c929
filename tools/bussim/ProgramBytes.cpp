// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramBytes.h"

#include <cmath>

namespace sorvane::bussim
{

namespace
{
// Keeps only the low eight bits, so putWord's second byte is the low byte of its value: 1000 gives
// 232.
std::uint8_t Byte(int value)
{
    return static_cast<std::uint8_t>(value & 0xFF);
}

// Writes encoded fields into a ProgramImage held by reference, so the image must outlive the
// writer; callers must keep every offset and the bytes after it inside the 288-byte image.
class ImageWriter
{
public:
    explicit ImageWriter(ProgramImage& image) : image_(image) {}

    void put(int offset, std::initializer_list<int> bytes)
    {
        for (int b : bytes)
            image_[static_cast<std::size_t>(offset++)] = Byte(b);
    }

    // The magnitude is stored apart from a sign byte: -2.0 dB becomes 2, 0, kSignNegative and 0.0
    // dB becomes 0, 0, kSignPositive.
    void putGain(int offset, double db)
    {
        const WholeAndHundredths split = SplitHundredths(std::fabs(db));
        put(offset, {split.whole, split.hundredths, db < 0 ? kSignNegative : kSignPositive});
    }

    // Whole part as a big-endian 16-bit number, then hundredths.
    void putFrequency(int offset, double hz)
    {
        const WholeAndHundredths split = SplitHundredths(hz);
        // For 20200 Hz the bytes are 78, 232, 0, since 78 * 256 + 232 = 20200.
        put(offset, {split.whole >> 8, split.whole, split.hundredths});
    }

    void putWord(int offset, int value) { put(offset, {value >> 8, value}); }

private:
    ProgramImage& image_;
};

struct FilterDefault {
    int slope;
    double hz;
};

struct ChannelDefaults {
    double gainDb;
    FilterDefault highPass;
    FilterDefault lowPass;
};

// Slope positions: 0 Flat, 11 12 dB Butterworth, 14 24 dB Linkwitz-Riley.
constexpr std::array<ChannelDefaults, 4> kChannelDefaults{{
    {0.0, {11, 75.8}, {0, 20200.0}},
    {-2.0, {14, 1780.0}, {0, 20200.0}},
    {0.0, {14, 75.8}, {14, 1780.0}},
    {0.0, {0, 10.2}, {14, 75.8}},
}};
} // namespace

WholeAndHundredths SplitHundredths(double value)
{
    WholeAndHundredths split;
    // Rounding the whole part first, not truncating, keeps a value held just below its decimal,
    // such as 75.8, from coming out as 75 and 79 hundredths.
    const double whole = std::nearbyint(value);
    split.whole = static_cast<int>(whole);
    split.hundredths = static_cast<int>(std::nearbyint((value - whole) * 100.0));
    // Negative input works too: -1.3 rounds to -1 with -30 hundredths, which becomes -2 and 70.
    if (split.hundredths < 0) {
        split.whole -= 1;
        split.hundredths += 100;
    }
    return split;
}

ProgramImage DefaultProgramImage(const QByteArray& name)
{
    // Value-initialised, so bytes no field writes, such as 10, 11 and 13 to 23, stay zero.
    ProgramImage image{};
    ImageWriter out(image);
    for (int i = 0; i < kNameSize; ++i)
        image[static_cast<std::size_t>(offsets::kName + i)] =
            i < name.size() ? static_cast<std::uint8_t>(name[i]) : std::uint8_t{' '};
    image[offsets::kInUse] = kInUse;

    for (int ch = 0; ch < 4; ++ch) {
        const ChannelDefaults& d = kChannelDefaults[static_cast<std::size_t>(ch)];
        out.putGain(offsets::kGain + 3 * ch, d.gainDb);
        for (int band = 0; band < 5; ++band) {
            // Each channel owns five 9-byte bands, so channel 1 band 2 starts at 36 + 7 * 9 = 99;
            // the last band ends at 215, just before the crossover block.
            const int at = offsets::kPeq + (ch * 5 + band) * 9;
            out.putFrequency(at, 1000.0); // 1 kHz
            out.putGain(at + 3, 0.0);     // 0 dB
            out.put(at + 6, {3, 0, 0});   // Q 3.00, not bypassed
        }
        const int xover = offsets::kCrossover + 8 * ch;
        out.put(xover, {d.highPass.slope});
        out.putFrequency(xover + 1, d.highPass.hz);
        out.put(xover + 4, {d.lowPass.slope});
        out.putFrequency(xover + 5, d.lowPass.hz);
        out.put(offsets::kDelay + 2 * ch, {0, 0});
        out.put(offsets::kPhase + ch, {10}); // 0 degrees, post gain 0 dB
        const int limiter = offsets::kLimiter + 7 * ch;
        out.put(limiter, {100});       // limiter off
        out.putWord(limiter + 1, 10);  // hold ms
        out.putWord(limiter + 3, 100); // decay dB/s
        out.putWord(limiter + 5, 100); // attack dB/s
    }
    return image;
}

QByteArray ImageBlock(const ProgramImage& image, int block)
{
    // Blocks count from 1: block 1 is bytes 0 to 15 and block 18 is bytes 272 to 287; the caller
    // must keep block within 1..kBlockCount.
    const auto* first = reinterpret_cast<const char*>(image.data()) + (block - 1) * kBlockSize;
    return QByteArray(first, kBlockSize);
}

} // namespace sorvane::bussim
