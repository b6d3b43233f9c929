#pragma once

// Moving programs between a device and the program images, block by block.
// Every request waits its fixed time with events running, so the reply table
// fills while it waits.

#include "session/Session.h"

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

    // Reads program n into the read image and, when block 18 arrived, applies
    // it to the group (a slot not in use resets the group instead).
    bool readIntoReadImage(int program);

private:
    Session& session_;
    int group_;
};

} // namespace sorvane
