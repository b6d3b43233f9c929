#pragma once

// The link flags the user-interface thread and the link thread both touch.

#include "link/LinkTap.h"

#include <atomic>
#include <cstdint>

namespace sorvane
{

struct LinkShared {
    // 1: frames are written; anything else: frames are swallowed silently.
    // Read by the link thread when a frame starts.
    std::atomic<std::uint8_t> linkConnected{0};
    // Frames handed to the link and not yet finished.
    std::atomic<int> framesPending{0};
    // What the link writes and reads, for the bus monitor while it is open.
    LinkTap tap;
};

} // namespace sorvane
