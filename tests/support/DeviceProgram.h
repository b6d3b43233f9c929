// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A device's program read back through the program's own block transfer, as
// an operation on the bus. A read gives up on a block after a few short
// waits, which a starved simulator can miss, so it is tried a few times.

#include "TestClock.h"
#include "programs/ProgramTransfer.h"

#include <optional>

namespace sorvane::test
{

inline std::optional<ProgramImage> ReadDeviceProgram(Session& session, int group,
                                                     std::uint8_t device, int program)
{
    session.link.waitForFrames(1);
    std::optional<ProgramImage> image;
    Operate(session, [&](Operation& operation) {
        for (int attempt = 0; attempt < 5 && !image; ++attempt) {
            ProgramTransfer transfer(operation, group, device);
            if (transfer.readProgram(program))
                image = transfer.blocksRead();
        }
    });
    return image;
}

} // namespace sorvane::test
