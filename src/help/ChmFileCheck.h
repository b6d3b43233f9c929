// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <optional>

class QIODevice;

namespace sorvane::chm
{

// libchm trusts the directory and the compression settings of a .chm. A chunk chain or index
// that loops makes it spin forever; odd window or block sizes make it divide by zero or use a
// decoder it failed to create; a cut-off file makes it hand out zeros as page text. These checks
// reject such files before the library acts on them.

// The file header, the directory header and every directory chunk reachable from them: all
// inside the file, every entry inside its chunk, no chunk reached twice on one walk. Then the
// uncompressed objects, which must lie inside the file, and the compression settings, wherever
// the directory lists them.
bool fileIsSound(QIODevice& file);

// For a sound file, the names of all objects the directory lists, in directory order: listing
// chunks in the order they are stored. This includes chunks that the chain of listing chunks
// misses but the index reaches (chmcmd names the second listing chunk as the first).
std::optional<QList<QByteArray>> soundDirectoryNames(QIODevice& file);

// "::DataSpace/Storage/MSCompressed/ControlData": LZXC signature, version 1 or 2, a window the
// decoder supports and a reset interval that is a whole number of half windows.
bool lzxControlDataIsSound(QByteArrayView controlData);

// The header of the "ResetTable" of the compressed section: version 2, blocks of at most one
// 32 KiB frame, and enough blocks for the uncompressed length.
bool lzxResetTableIsSound(QByteArrayView resetTable);

// The block offsets of the reset table (8 bytes per block): rising, and no compressed block
// longer than the library's buffer for one.
bool lzxBlockOffsetsAreSound(QByteArrayView resetTable, QByteArrayView blockOffsets);

} // namespace sorvane::chm
