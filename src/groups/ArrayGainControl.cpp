// SPDX-License-Identifier: GPL-3.0-or-later
#include "groups/ArrayGainControl.h"

#include "model/ValueScales.h"

#include <algorithm>

namespace sorvane
{

// Clamps to 0..700, so a value typed past either end of the box still lands on a slider step.
int ArrayGainControl::StepOf(double decibels)
{
    return std::clamp(MasterLevelPosition(decibels), 0, MaxStep);
}

// There is one pacer slot, index 0, so the slot number passed to the callback is ignored.
ArrayGainControl::ArrayGainControl(std::function<void()> send)
    : pacer_(1, SendPacer::Always(), [send = std::move(send)](int) { send(); })
{
}

void ArrayGainControl::sliderChanged()
{
    // A step set by the program while nothing drags the slider is not marked, so no send follows
    // from it.
    if (dragging_)
        pacer_.mark(0, 1);
}

int ArrayGainControl::typed(double decibels)
{
    pacer_.mark(0, 1);
    return StepOf(decibels);
}

void ArrayGainControl::tick(bool sliderHasFocus)
{
    pacer_.tick();
    if (!sliderHasFocus)
        dragging_ = false;
}

} // namespace sorvane
