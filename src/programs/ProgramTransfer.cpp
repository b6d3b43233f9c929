#include "programs/ProgramTransfer.h"

#include "link/TransmitMute.h"
#include "link/WaitPumping.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{

namespace
{
constexpr int PollLimit = 50;
constexpr int PollStepOnceArrived = 11;
constexpr int MaxPasses = 50;
constexpr int MaxRepeats = 7; // the eighth request in a row for one block is the last
constexpr int WriteReplyWaitMs = 5;
constexpr int LastBlockWaitMs = 200;
} // namespace

void ProgramTransfer::pollForReply(const std::function<bool()>& arrived)
{
    for (int counter = 1; counter <= PollLimit;) {
        WaitPumping(1);
        counter += arrived() ? PollStepOnceArrived : 1;
    }
    session_.link.takeInReceived(); // the caller decides what to ask for next
}

void ProgramTransfer::showBlockProgress(int block) const
{
    session_.progress(static_cast<int>(std::floor(block * 5.5)));
}

void ProgramTransfer::runPasses(const std::function<int()>& nextBlock,
                                const std::function<void(int block)>& transfer)
{
    auto& replies = session_.state.replies;
    int previous = -1;
    int repeats = 0;
    for (int pass = 0; pass < MaxPasses; ++pass) {
        replies.replyTag = 0;
        replies.replySlot = 0;
        const int block = nextBlock();
        if (block == 0) {
            session_.progress(100);
            break;
        }
        transfer(block);
        repeats = block == previous ? repeats + 1 : 0;
        previous = block;
        if (repeats >= MaxRepeats)
            break;
    }
    session_.progress(0);
}

void ProgramTransfer::requestBlock(int program, int block)
{
    auto& state = session_.state;
    state.replies.entry(block).count = 0;
    auto& p = state.packet;
    p.Command = Cmd::ReadProgramBlock;
    p.Index = 0;
    p.setData({static_cast<std::uint8_t>(program), static_cast<std::uint8_t>(block)});
    session_.link.SendCommandToGroup(group_);
    // The polls start once the request has left: a link thread that gets to
    // it late must not eat the reply's time.
    session_.waitForFrames(1);
    pollForReply([&state, block] { return state.replies.entry(block).complete(); });
}

bool ProgramTransfer::readProgram(int program)
{
    auto& replies = session_.state.replies;
    replies.clearEntries(1, 250);
    WaitPumping(35);

    // Blocks 1..17 in order, block 18 last: its arrival marks the read done.
    const auto& stopRequested = session_.hooks.stopRequested;
    const auto nextBlock = [&replies, &stopRequested] {
        if (stopRequested && stopRequested())
            return 0;
        for (int b = 1; b < ProgramBlockCount; ++b) {
            if (!replies.entry(b).complete())
                return b;
        }
        return replies.entry(ProgramBlockCount).complete() ? 0 : ProgramBlockCount;
    };
    runPasses(nextBlock, [this, program](int block) {
        requestBlock(program, block);
        showBlockProgress(block);
        if (block == ProgramBlockCount)
            session_.wait(LastBlockWaitMs);
    });
    return replies.entry(ProgramBlockCount).complete();
}

std::optional<ProgramImage> ProgramTransfer::blocksRead() const
{
    const auto& replies = session_.state.replies;
    ProgramImage image{};
    for (int b = 1; b <= ProgramBlockCount; ++b) {
        const auto& entry = replies.entry(b);
        if (!entry.complete())
            return std::nullopt;
        std::copy(entry.data.begin(), entry.data.end(), image.begin() + (b - 1) * ProgramBlockSize);
    }
    return image;
}

bool ProgramTransfer::readIntoReadImage(int program)
{
    auto& state = session_.state;
    std::fill(state.readImage.begin(), state.readImage.end(), std::uint8_t{0});
    PumpMessages();
    WaitPumping(120);
    if (!readProgram(program))
        return false;

    for (int b = 1; b <= ProgramBlockCount; ++b) {
        const auto& data = state.replies.entry(b).data;
        std::copy(data.begin(), data.end(), state.readImage.begin() + (b - 1) * ProgramBlockSize);
    }
    // Loading the set must not send anything.
    const TransmitMute mute(state.link);
    if (ProgramIsInUse(state.readImage)) {
        ApplyProgramImage(state.readImage, state.params.group(group_));
        if (session_.hooks.showProgramName)
            session_.hooks.showProgramName(ProgramName(state.readImage));
    } else {
        state.params.ResetGroupParams(group_);
    }
    return true;
}

bool ProgramTransfer::writeProgram(int program, const ProgramImage& image)
{
    auto& state = session_.state;
    auto& replies = state.replies;
    std::array<bool, ProgramBlockCount + 1> acknowledged{}; // [0] unused

    const auto nextBlock = [&acknowledged] {
        for (int b = 1; b <= ProgramBlockCount; ++b) {
            if (!acknowledged[static_cast<std::size_t>(b)])
                return b;
        }
        return 0;
    };
    runPasses(nextBlock, [&](int block) {
        std::array<std::uint8_t, 2 + ProgramBlockSize> data{};
        data[0] = static_cast<std::uint8_t>(program);
        data[1] = static_cast<std::uint8_t>(block);
        const auto first = image.begin() + (block - 1) * ProgramBlockSize;
        std::copy(first, first + ProgramBlockSize, data.begin() + 2);
        auto& p = state.packet;
        p.Command = Cmd::WriteProgramBlock;
        p.Index = 0;
        p.setData(data);
        session_.link.SendCommandToGroup(group_);
        session_.wait(WriteReplyWaitMs);
        pollForReply([&replies, block] { return replies.replySlot == block; });
        showBlockProgress(block);
        // Whichever block the device names is the one it has taken.
        const int slot = replies.replySlot;
        if (replies.replyTag == program && slot >= 1 && slot <= ProgramBlockCount)
            acknowledged[static_cast<std::size_t>(slot)] = true;
    });
    return nextBlock() == 0;
}

} // namespace sorvane
