// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The clock the link thread paces a frame's bytes by. The real one sleeps;
// a test puts one in its place that records the schedule and passes at once.

#include "link/LinkShared.h"

#include <thread>

namespace sorvane
{

class PaceClock
{
public:
    virtual ~PaceClock() = default;
    virtual LinkClock::time_point now() const { return LinkClock::now(); }
    // Returns at once when the time has come already.
    virtual void sleepUntil(LinkClock::time_point when)
    {
        if (when > LinkClock::now())
            std::this_thread::sleep_until(when);
    }
};

} // namespace sorvane
