// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The level editor without its window: the level (-60.0 .. +6.0 dB in tenths)
// and the mute of the channels of a group. Every change is stored into the
// group's parameter set at once and paced on the 450 ms tick: a moved slider
// is sent on the next tick, a slider the person has taken hold of on every
// tick until the window hides, a mute change at once and on the next two
// ticks. A muted channel is sent as -100 dB.

#include "editors/PacedEditor.h"
#include "editors/SendPacer.h"
#include "model/GroupParams.h"

#include <array>
#include <functional>

namespace sorvane
{

struct Session;

class LevelEditor final : public PacedEditor
{
public:
    static constexpr int MinimumTenths = -600;
    static constexpr int MaximumTenths = 60;
    static constexpr double MutedDecibels = -100.0;

    static constexpr int TickMs = 450; // the send tick

    explicit LevelEditor(Session& session);

    // Takes the levels and mutes of the group's channels, shown from `channel`.
    // Sends nothing and marks nothing.
    void load(int group, int channel);
    void clearPending() override;
    void flushPending() override;

    int group() const { return group_; }
    int channel() const { return channel_; }
    // Tenths of a dB, within the slider's range.
    int position(int channel) const;
    bool isMuted(int channel) const;
    double decibels(int channel) const { return position(channel) / 10.0; }
    // What the device is sent for the channel: its level, or -100 dB when muted.
    double sentDecibels(int channel) const;

    // The person moved the channel's slider: stored, sent on the next tick.
    void sliderMoved(int channel, int tenths);
    // The person took hold of the slider: it is sent on every tick from now
    // until the pending sends are cleared (the window hides).
    void sliderTaken(int channel);
    // A value typed in the channel's box; ignored while the channel is muted.
    void valueTyped(int channel, double decibels);
    // The mute switch: stored, sent at once and on the next two ticks.
    void setMuted(int channel, bool muted);

    void tick() override;
    int pendingSends(int channel) const;
    bool isHeld(int channel) const;

    // Told after every change of what the window shows.
    std::function<void()> changed;

private:
    static constexpr int MovedTicks = 1;
    static constexpr int MuteTicks = 2;

    static int Index(int channel);
    ChannelLevel& stored(int channel);
    void edited();
    void send(int channel);

    Session& session_;
    SendPacer pacer_;
    int group_ = 1;
    int channel_ = 1;
    std::array<int, ChannelCount> positions_{};
    std::array<bool, ChannelCount> muted_{};
};

} // namespace sorvane
