// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Moving programs between one device and the program images, block by block,
// as steps of an operation. Every request waits its fixed time; the blocks a
// device sends for this transfer's program are kept as they arrive, also when
// they come late, and nothing another device or another program sends counts.

#include "model/ProgramImage.h"
#include "session/Operation.h"
#include "session/ReplyWatch.h"

#include <array>
#include <functional>
#include <memory>
#include <optional>

namespace sorvane
{

inline constexpr int WorkingSettings = 0; // program number of the device's current settings

class ProgramTransfer
{
public:
    // Works with the device of the group, and the group's parameter set.
    ProgramTransfer(Operation& operation, int group, std::uint8_t device);

    // Asks for one block of program n and polls up to about 50 ms for it.
    // True when it arrived.
    bool requestBlock(int program, int block);

    // Reads all 18 blocks of program n: missing blocks are asked for again,
    // giving up after eight requests in a row for one block or 50 passes.
    // True when block 18 arrived.
    bool readProgram(int program);

    // The 18 blocks read, when every one of them arrived.
    std::optional<ProgramImage> blocksRead() const;
    // Block 1 as read, when it arrived.
    std::optional<std::array<std::uint8_t, ProgramBlockSize>> headerBlock() const;

    // Reads program n into the read image and, when block 18 arrived, applies
    // it to the group (a slot not in use resets the group instead).
    bool readIntoReadImage(int program);

    // Writes the image into slot n block by block: blocks the device did not
    // acknowledge are sent again, with the same limits as a read. True when
    // all 18 blocks were acknowledged. Not cancelled halfway: a slot never
    // keeps part of a program because a window closed.
    bool writeProgram(int program, const ProgramImage& image);

private:
    using Block = std::array<std::uint8_t, ProgramBlockSize>;

    // The passes of a read or a write: each takes nextBlock() (0 when all are
    // done) and transfers it. Ends after the pass that asks for one block the
    // eighth time in a row, or after 50 passes.
    void runPasses(const std::function<int()>& nextBlock,
                   const std::function<void(int block)>& transfer);
    // Up to 50 polls of 1 ms, cut short a few polls after arrived() holds.
    void pollForReply(const std::function<bool()>& arrived);
    void showBlockProgress(int block) const;
    CommandPacket addressed(CommandPacket command) const;
    // From now on the blocks of the program that the device sends are kept,
    // whichever block they are: one that comes late is kept too.
    void watchBlocks(int program);

    Operation& operation_;
    int group_;
    std::uint8_t device_;
    std::array<std::optional<Block>, ProgramBlockCount + 1> blocks_{}; // [0] unused
    std::unique_ptr<ReplyWatch> blockWatch_;
    int watchedProgram_ = -1;
};

} // namespace sorvane
