// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace sorvane
{

// Waits ms milliseconds while the calling thread keeps processing its events
// (timers, received bytes, painting). A nested event loop ended by a precise
// timer: no busy loop.
void WaitPumping(int ms);

// Lets pending events run once without waiting.
void PumpMessages();

} // namespace sorvane
