// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The clock the device operations take their fixed waits on: the pauses the
// devices need between commands, the 16 s a recall takes, the wait before a
// stored program is recalled. Waiting for replies is not done on it. Tests
// put a clock of their own in its place and run those waits in no time.

#include "link/WaitPumping.h"

namespace sorvane
{

class OperationClock
{
public:
    virtual ~OperationClock() = default;
    // Waits ms with events running.
    virtual void sleep(int ms) = 0;
};

class PumpingClock final : public OperationClock
{
public:
    void sleep(int ms) override { WaitPumping(ms); }
};

} // namespace sorvane
