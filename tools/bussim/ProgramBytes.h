// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The 288-byte program image a processor keeps per program slot, and the few value codes
// the simulator needs to build one. Kept apart from the desktop program's own codec on
// purpose: the simulator writes the bytes from the image layout itself, so a mistake in
// one encoder shows up as a mismatch instead of passing unseen.

#include <QByteArray>
#include <array>
#include <cstdint>

namespace sorvane::bussim
{

inline constexpr int kImageSize = 288;
inline constexpr int kBlockSize = 16;
inline constexpr int kBlockCount = kImageSize / kBlockSize;
inline constexpr int kNameSize = 10;

using ProgramImage = std::array<std::uint8_t, kImageSize>;

// Where each field lives in the image.
namespace offsets
{
inline constexpr int kName = 0;
inline constexpr int kInUse = 12;
inline constexpr int kGain = 24;       // 4 channels x 3
inline constexpr int kPeq = 36;        // 4 channels x 5 bands x 9
inline constexpr int kCrossover = 216; // 4 channels x (4 high-pass + 4 low-pass)
inline constexpr int kDelay = 248;     // 4 channels x 2
inline constexpr int kPhase = 256;     // 4 channels x 1
inline constexpr int kLimiter = 260;   // 4 channels x 7: threshold, hold, decay, attack
} // namespace offsets

inline constexpr std::uint8_t kInUse = 100;
inline constexpr std::uint8_t kSignPositive = 0xAA;
inline constexpr std::uint8_t kSignNegative = 0x55;

struct WholeAndHundredths {
    int whole = 0;
    int hundredths = 0;
};

// Rounds to the nearest whole number and takes the hundredths of what is left, borrowing
// one when they come out negative: 3.7 -> 3, 70; 75.8 -> 75, 80.
WholeAndHundredths SplitHundredths(double value);

// The working settings of a freshly created group, with the given name padded to 10.
ProgramImage DefaultProgramImage(const QByteArray& name = QByteArrayLiteral("  Preset  "));

QByteArray ImageBlock(const ProgramImage& image, int block); // block 1..18

} // namespace sorvane::bussim
