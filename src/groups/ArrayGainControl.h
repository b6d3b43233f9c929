// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The group window's array gain: a slider of 0..700 steps (-70.0 .. 0.0 dB),
// a value box and a mute switch, sent by a 300 ms timer.

#include "editors/SendPacer.h"

namespace sorvane
{

class ArrayGainControl
{
public:
    static constexpr int MaxStep = 700;
    static constexpr double MutedGain = -100.0;

    static double GainOf(int step) { return (step - MaxStep) / 10.0; }
    static int StepOf(double decibels);

    // `send` sends the slider's gain as it is when a tick serves it.
    explicit ArrayGainControl(std::function<void()> send);

    // A mouse button or key went down on the slider, or came up.
    void setDragging(bool dragging) { dragging_ = dragging; }
    bool dragging() const { return dragging_; }

    // The slider moved: sent on the next tick when the user moves it.
    void sliderChanged();
    // A value typed into the box: the slider step to show; sent on the next tick.
    int typed(double decibels);

    // The 300 ms tick. A slider that lost the focus is no longer dragged.
    void tick(bool sliderHasFocus);

    void clear() { pacer_.clear(); }
    int countdown() const { return pacer_.countdown(0); }

private:
    SendPacer pacer_;
    bool dragging_ = false;
};

} // namespace sorvane
