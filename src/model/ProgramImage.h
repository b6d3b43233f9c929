// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The 288-byte program image: what a device keeps in a program slot and what a
// .Pr2 setup file holds, byte for byte (no header, no checksum).

#include "model/GroupParams.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace sorvane
{

inline constexpr int ProgramImageSize = 288;
inline constexpr int ProgramBlockSize = 16;
inline constexpr int ProgramBlockCount = 18;
inline constexpr int ProgramNameLength = 10;
inline constexpr std::uint8_t ProgramInUse = 100;

using ProgramImage = std::array<std::uint8_t, ProgramImageSize>;

// Offsets of the image's sections.
namespace ImageLayout
{
inline constexpr int Name = 0;
inline constexpr int InUse = 12;
inline constexpr int Gains = 24;      // 4 x 3-byte gain code
inline constexpr int Peq = 36;        // 4 channels x 5 bands x 9-byte band code
inline constexpr int Crossover = 216; // 4 x (4-byte high-pass code, 4-byte low-pass code)
inline constexpr int Delay = 248;     // 4 x 2-byte delay code
inline constexpr int Phase = 256;     // 4 x phase and post-gain byte
inline constexpr int Limiter = 260;   // 4 x 7-byte limiter code
} // namespace ImageLayout

// The name a setup saved from the main window carries.
inline constexpr char DefaultProgramName[] = "  Preset  ";

// Packs a parameter set: name "  Preset  ", in-use flag 100, then the codes.
ProgramImage PackProgramImage(const GroupParams& params);

// Applies any 288 bytes to a parameter set. Bytes 0..23 are not applied. The
// result never holds a table index outside its table.
void ApplyProgramImage(const ProgramImage& image, GroupParams& params);

QString ProgramName(const ProgramImage& image);
bool ProgramIsInUse(const ProgramImage& image);

// Puts a name into bytes 0..9, cut or padded with spaces to 10 characters.
void SetProgramName(ProgramImage& image, const QByteArray& name);

ProgramImage ProgramImageFromBytes(const QByteArray& bytes); // bytes must hold 288
QByteArray ProgramImageBytes(const ProgramImage& image);

} // namespace sorvane
