// SPDX-License-Identifier: GPL-3.0-or-later
// Any 288 bytes applied as a program image and packed again: one round settles
// the image, so applying and packing what a round gave changes nothing more
// (a setup opened and saved twice is the same file as saved once).

#include "FuzzCheck.h"
#include "model/ProgramImage.h"

#include <QByteArray>

using namespace sorvane;

namespace
{
ProgramImage Round(const ProgramImage& image)
{
    GroupParams params = DefaultGroupParams();
    ApplyProgramImage(image, params);
    return PackProgramImage(params);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Shorter inputs are padded with zeros, longer ones cut.
    const ProgramImage image = ProgramImageFromBytes(
        QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    const ProgramImage once = Round(image);
    const ProgramImage twice = Round(once);
    FUZZ_CHECK(twice == once);
    return 0;
}
