// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The phase editor without its window: a channel's polarity, bit 7 of its
// phase and post-gain byte. Choosing a polarity stores it and sends the whole
// byte at once and once more on the next tick, which the window gives 200 ms
// after the choice, so that a device that missed the first frame still turns.

#include "editors/PacedEditor.h"
#include "editors/SendPacer.h"

#include <cstdint>

namespace sorvane
{

struct Session;

class PhaseEditor final : public PacedEditor
{
public:
    static constexpr int TickMs = 200; // the repeat after a choice

    explicit PhaseEditor(Session& session);

    // Takes the channel of the group. Sends nothing.
    void load(int group, int channel);
    void clearPending() override;
    void flushPending() override;

    int group() const { return group_; }
    int channel() const { return channel_; }
    bool isInverted() const;

    // "180'" (inverted) or "0'": bit 7 set or cleared, bits 0..6 (the post
    // gain) kept; sent at once and on the next tick.
    void choose(bool inverted);

    void tick() override;
    int pendingSends() const { return pacer_.countdown(0); }

private:
    std::uint8_t& stored();
    void send();

    Session& session_;
    SendPacer pacer_;
    int group_ = 1;
    int channel_ = 1;
};

} // namespace sorvane
