#pragma once

// Moving programs between a device and the program images, block by block.
// Every request waits its fixed time with events running, so the reply table
// fills while it waits.

#include "model/ProgramImage.h"
#include "session/Session.h"

#include <array>
#include <functional>
#include <optional>

namespace sorvane
{

inline constexpr int WorkingSettings = 0; // program number of the device's current settings

class ProgramTransfer
{
public:
    // Works with the given group's devices and parameter set.
    ProgramTransfer(Session& session, int group) : session_(session), group_(group) {}

    // Asks for one block of program n and polls up to about 50 ms for it.
    void requestBlock(int program, int block);

    // Reads all 18 blocks of program n into the reply table (slots 1..18):
    // missing blocks are asked for again, giving up after eight requests in a
    // row for one block or 50 passes. True when block 18 arrived.
    bool readProgram(int program);

    // The 18 blocks in the reply table as an image, when every one of them is
    // complete.
    std::optional<ProgramImage> blocksRead() const;

    // Reads program n into the read image and, when block 18 arrived, applies
    // it to the group (a slot not in use resets the group instead).
    bool readIntoReadImage(int program);

    // Writes the image into slot n block by block: blocks the device did not
    // acknowledge are sent again, with the same limits as a read. True when
    // all 18 blocks were acknowledged.
    bool writeProgram(int program, const ProgramImage& image);

private:
    // The passes of a read or a write: each pass clears the last reply's tag
    // and slot, takes nextBlock() (0 when all are done) and transfers it. Ends
    // after the pass that asks for one block the eighth time in a row, or
    // after 50 passes.
    void runPasses(const std::function<int()>& nextBlock,
                   const std::function<void(int block)>& transfer);
    // Up to 50 polls of 1 ms, cut short a few polls after arrived() holds.
    void pollForReply(const std::function<bool()>& arrived);
    void showBlockProgress(int block) const;

    Session& session_;
    int group_;
};

} // namespace sorvane
