#include "groups/ArrayGainControl.h"

#include "model/ValueScales.h"

#include <algorithm>

namespace sorvane
{

int ArrayGainControl::StepOf(double decibels)
{
    return std::clamp(MasterLevelPosition(decibels), 0, MaxStep);
}

int ArrayGainControl::typed(double decibels)
{
    countdown_ = 1;
    return StepOf(decibels);
}

std::optional<double> ArrayGainControl::tick(int step, bool sliderHasFocus)
{
    std::optional<double> send;
    if (countdown_ > 0) {
        --countdown_;
        send = GainOf(step);
    }
    if (!sliderHasFocus)
        dragging_ = false;
    return send;
}

} // namespace sorvane
