#pragma once

// The group window's array gain: a slider of 0..700 steps (-70.0 .. 0.0 dB),
// a value box and a mute switch, sent by a 300 ms timer.

#include <optional>

namespace sorvane
{

class ArrayGainControl
{
public:
    static constexpr int MaxStep = 700;
    static constexpr double MutedGain = -100.0;

    static double GainOf(int step) { return (step - MaxStep) / 10.0; }
    static int StepOf(double decibels);

    // A mouse button or key went down on the slider, or came up.
    void setDragging(bool dragging) { dragging_ = dragging; }
    bool dragging() const { return dragging_; }

    // The slider moved: sent on the next tick when the user moves it.
    void sliderChanged()
    {
        if (dragging_)
            countdown_ = 1;
    }
    // A value typed into the box: the slider step to show; sent on the next tick.
    int typed(double decibels);

    // The 300 ms tick: the gain to send now, if any.
    std::optional<double> tick(int step, bool sliderHasFocus);

    void clear() { countdown_ = 0; }
    int countdown() const { return countdown_; }

private:
    int countdown_ = 0;
    bool dragging_ = false;
};

} // namespace sorvane
