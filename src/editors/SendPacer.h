// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Sends an editor's changes on a periodic tick instead of on every control
// event. Each kind of change (a slider, a section, a band's FLAT box) has a
// countdown; a change is stored at once by its owner and marked here. Every
// tick serves the kinds in their order: a kind whose countdown is above zero,
// or that is held (a slider being dragged), counts down and is sent when the
// gate lets it through. A send the gate refuses is lost for that tick; the
// countdown still counts down, and the parameter set already holds the value.
//
// The pacer has no timer of its own: the owner's timer calls tick(), and tests
// call it by hand.

#include "link/LinkShared.h"

#include <functional>
#include <vector>

namespace sorvane
{

class SendPacer
{
public:
    using Gate = std::function<bool()>;
    using Send = std::function<void(int kind)>;

    // Kinds are numbered 0 .. kinds - 1 and served in that order.
    SendPacer(int kinds, Gate gate, Send send);

    // Sent on the next `ticks` ticks.
    void mark(int kind, int ticks);
    // Sent on every tick while held, whatever the countdown.
    void setHeld(int kind, bool held);
    // Every countdown and held mark cleared.
    void clear();
    // Sends every pending or held kind once, whatever the gate says, then
    // clears: a window that closes must not leave a change unsent.
    void flush();

    int countdown(int kind) const;
    bool isHeld(int kind) const;
    bool idle() const;

    // Sends the kind now if the gate allows, without touching its countdown.
    bool sendNow(int kind);

    void tick();

    // Gates: always open, or open while fewer than `limit` frames are pending
    // on the link (1: only when the link is idle).
    static Gate Always();
    static Gate FewerFramesPendingThan(const LinkShared& link, int limit);

private:
    struct Pending {
        int countdown = 0;
        bool held = false;
    };
    bool valid(int kind) const;

    std::vector<Pending> kinds_;
    Gate gate_;
    Send send_;
};

} // namespace sorvane
