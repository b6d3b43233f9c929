// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/ProgramTransfer.h"

#include "link/WaitPumping.h"
#include "session/Addressing.h"
#include "session/Session.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{

namespace
{
// Polling trace: the counter starts at 1 and gains 1 per 1 ms poll, or 11 once arrived() holds. A
// reply seen at counter 10 gives 21, 32, 43, then 54, ending after three more polls. With no reply
// the loop takes all 50 polls.
constexpr int PollLimit = 50;
constexpr int PollStepOnceArrived = 11;
// Fifty passes cap a read or a write; with 18 blocks, that leaves 32 passes for blocks asked
// again.
constexpr int MaxPasses = 50;
constexpr int MaxRepeats = 7; // the eighth request in a row for one block is the last
constexpr int BeforeReadMs = 35;
// Comes on top of the 35 ms that readProgram waits itself.
constexpr int BeforeReadIntoImageMs = 120;
constexpr int WriteReplyWaitMs = 5;
// After block 18 is asked for, an extra 200 ms gives late blocks time to come in before the read
// is judged.
constexpr int LastBlockWaitMs = 200;

bool IsBlock(int block)
{
    // Replies that name block 0 or a number above ProgramBlockCount are ignored.
    return block >= 1 && block <= ProgramBlockCount;
}
} // namespace

ProgramTransfer::ProgramTransfer(Operation& operation, int group, std::uint8_t device)
    : operation_(operation), group_(group), device_(device)
{
}

CommandPacket ProgramTransfer::addressed(CommandPacket command) const
{
    return Addressed(std::move(command), group_, device_);
}

void ProgramTransfer::pollForReply(const std::function<bool()>& arrived)
{
    for (int counter = 1; counter <= PollLimit;) {
        WaitPumping(1);
        counter += arrived() ? PollStepOnceArrived : 1;
    }
    // The caller decides what to ask for next.
    operation_.link().takeInReceived();
    operation_.checkpoint();
}

void ProgramTransfer::showBlockProgress(int block) const
{
    // Block × 5.5, rounded down: block 1 shows 5, block 18 shows 99.
    operation_.progress(static_cast<int>(std::floor(block * 5.5)));
}

void ProgramTransfer::runPasses(const std::function<int()>& nextBlock,
                                const std::function<void(int block)>& transfer)
{
    // -1 matches no block, so the first pass never counts as a repeat.
    int previous = -1;
    int repeats = 0;
    for (int pass = 0; pass < MaxPasses; ++pass) {
        const int block = nextBlock();
        if (block == 0) {
            operation_.progress(100);
            break;
        }
        transfer(block);
        // Asking for block 3 eight times in a row gives repeats 0 to 7; the pass that reaches 7
        // ends the loop.
        repeats = block == previous ? repeats + 1 : 0;
        previous = block;
        if (repeats >= MaxRepeats)
            break;
    }
    // Cleared in every case, also after the 100 set when all blocks were done.
    operation_.progress(0);
}

void ProgramTransfer::watchBlocks(int program)
{
    // For the same program, the watch and the blocks already kept stay, so successive requests
    // share one store.
    if (watchedProgram_ == program)
        return;
    // Blocks of another program are dropped before the new watch replaces the old one.
    blocks_ = {};
    watchedProgram_ = program;
    blockWatch_ = std::make_unique<ReplyWatch>(
        operation_.link(),
        ReplyMatch{device_, static_cast<std::uint8_t>(program), std::nullopt, true},
        [this](const Reply& reply) {
            // The reply's own block number chooses the entry, so a late block still fills its
            // place.
            if (IsBlock(reply.slot()))
                blocks_[reply.slot()] = reply.data;
        });
}

bool ProgramTransfer::requestBlock(int program, int block)
{
    const auto index = static_cast<std::size_t>(block);
    watchBlocks(program);
    // Only this block's entry is cleared: an old copy cannot pass for the answer, and the other
    // blocks stay.
    blocks_[index].reset();
    operation_.send(addressed(MakeCommand(
                        Cmd::ReadProgramBlock, 0,
                        {static_cast<std::uint8_t>(program), static_cast<std::uint8_t>(block)})),
                    group_);
    // The polls start once the request has left: a link thread that gets to
    // it late must not eat the reply's time.
    operation_.waitForFrames(1);
    pollForReply([this, index] { return blocks_[index].has_value(); });
    return blocks_[index].has_value();
}

bool ProgramTransfer::readProgram(int program)
{
    watchBlocks(program);
    // Cleared even when the watch was already there, so every read starts from nothing.
    blocks_ = {};
    operation_.pause(BeforeReadMs);

    // Blocks 1..17 in order, block 18 last: its arrival marks the read done.
    const auto& stopRequested = operation_.session().hooks.stopRequested;
    const auto nextBlock = [this, &stopRequested] {
        // A stop makes nextBlock give 0, which runPasses takes as done; the result is still judged
        // by block 18.
        if (stopRequested && stopRequested())
            return 0;
        // The lowest missing block each pass, so block 18 is asked for only once 1..17 are in.
        for (int b = 1; b <= ProgramBlockCount; ++b) {
            if (!blocks_[static_cast<std::size_t>(b)])
                return b;
        }
        return 0;
    };
    runPasses(nextBlock, [this, program](int block) {
        requestBlock(program, block);
        showBlockProgress(block);
        if (block == ProgramBlockCount)
            operation_.listen(LastBlockWaitMs);
    });
    return blocks_[ProgramBlockCount].has_value();
}

std::optional<ProgramImage> ProgramTransfer::blocksRead() const
{
    ProgramImage image{};
    for (int b = 1; b <= ProgramBlockCount; ++b) {
        const auto& block = blocks_[static_cast<std::size_t>(b)];
        if (!block)
            return std::nullopt;
        // Block b goes to offset (b - 1) × ProgramBlockSize, so block 2 follows right after block
        // 1's bytes.
        std::copy(block->begin(), block->end(), image.begin() + (b - 1) * ProgramBlockSize);
    }
    return image;
}

std::optional<std::array<std::uint8_t, ProgramBlockSize>> ProgramTransfer::headerBlock() const
{
    return blocks_[1];
}

bool ProgramTransfer::readIntoReadImage(int program)
{
    auto& state = operation_.state();
    // Zeroed first, so a block that never came leaves zeros.
    state.readImage.fill(0);
    PumpMessages();
    operation_.pause(BeforeReadIntoImageMs);
    if (!readProgram(program))
        return false;

    // Block 18 arrived: the image holds what did, zeros for any block that
    // did not.
    for (int b = 1; b <= ProgramBlockCount; ++b) {
        if (const auto& block = blocks_[static_cast<std::size_t>(b)])
            std::copy(block->begin(), block->end(),
                      state.readImage.begin() + (b - 1) * ProgramBlockSize);
    }
    // Loading the set must not send anything.
    const LinkMode::MuteScope mute(state.mode);
    if (ProgramIsInUse(state.readImage)) {
        ApplyProgramImage(state.readImage, state.params.group(group_));
        // The hook may be unset, so it is checked before it is called.
        if (operation_.session().hooks.showProgramName)
            operation_.session().hooks.showProgramName(ProgramName(state.readImage));
    } else {
        state.params.ResetGroupParams(group_);
    }
    return true;
}

bool ProgramTransfer::writeProgram(int program, const ProgramImage& image)
{
    const Operation::Uninterruptible whole(operation_);
    std::array<bool, ProgramBlockCount + 1> acknowledged{}; // [0] unused
    // Whichever block the device names is the one it has taken.
    const ReplyWatch watch(operation_.link(),
                           {device_, static_cast<std::uint8_t>(program), std::nullopt, false},
                           [&acknowledged](const Reply& reply) {
                               if (IsBlock(reply.slot()))
                                   acknowledged[reply.slot()] = true;
                           });

    // The lowest block not yet acknowledged comes first, as in a read.
    const auto nextBlock = [&acknowledged] {
        for (int b = 1; b <= ProgramBlockCount; ++b) {
            if (!acknowledged[static_cast<std::size_t>(b)])
                return b;
        }
        return 0;
    };
    runPasses(nextBlock, [&](int block) {
        // The payload is the program number, then the block number, then the block's
        // ProgramBlockSize bytes.
        std::array<std::uint8_t, 2 + ProgramBlockSize> data{};
        data[0] = static_cast<std::uint8_t>(program);
        data[1] = static_cast<std::uint8_t>(block);
        const auto first = image.begin() + (block - 1) * ProgramBlockSize;
        std::copy(first, first + ProgramBlockSize, data.begin() + 2);
        operation_.send(addressed(MakeCommand(Cmd::WriteProgramBlock, 0, data)), group_);
        operation_.listen(WriteReplyWaitMs);
        // Listens 5 ms after the send, then polls up to 50 ms for this block's acknowledgement.
        pollForReply([&acknowledged, block] { return acknowledged[std::size_t(block)]; });
        showBlockProgress(block);
    });
    // Checked again after the passes, so the result is true only when blocks 1..18 were all
    // acknowledged, whether the loop ended on completion or on a limit.
    return nextBlock() == 0;
}

} // namespace sorvane
