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
constexpr int PollStepOnceComplete = 11;
constexpr int MaxPasses = 50;
constexpr int MaxRepeats = 7; // the eighth request in a row for one block is the last
} // namespace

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
    for (int counter = 1; counter <= PollLimit;) {
        WaitPumping(1);
        counter += state.replies.entry(block).complete() ? PollStepOnceComplete : 1;
    }
    session_.link.takeInReceived(); // the caller decides what to ask for next
}

bool ProgramTransfer::readProgram(int program)
{
    auto& replies = session_.state.replies;
    replies.clearEntries(1, 250);
    WaitPumping(35);

    int previous = -1;
    int repeats = 0;
    for (int pass = 0; pass < MaxPasses; ++pass) {
        replies.replyTag = 0;
        replies.replySlot = 0;
        int block = 0;
        for (int b = 1; b < ProgramBlockCount && block == 0; ++b) {
            if (!replies.entry(b).complete())
                block = b;
        }
        if (block == 0 && !replies.entry(ProgramBlockCount).complete())
            block = ProgramBlockCount;
        if (block == 0) {
            session_.progress(100);
            break;
        }
        requestBlock(program, block);
        session_.progress(static_cast<int>(std::floor(block * 5.5)));
        repeats = block == previous ? repeats + 1 : 0;
        previous = block;
        if (block == ProgramBlockCount)
            session_.wait(200);
        if (repeats >= MaxRepeats)
            break;
    }
    session_.progress(0);
    return replies.entry(ProgramBlockCount).complete();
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

} // namespace sorvane
