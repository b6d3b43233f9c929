// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The limiter editor without its window: the on/off switch, threshold, hold
// time, attack and decay rates and post gain of one channel of a group. Every
// change goes into the group's parameter set at once, field by field, and is
// sent on the 350 ms tick; switching the limiter on or off is also sent at
// once. The window shows what this holds and calls it; tests drive it
// directly, ticks included.
//
// Stored values outside a slider's range (a setup file may hold any byte) are
// shown at the nearest end of the slider, but stay in the parameter set as
// they are until the person changes that very value.

#include "editors/PacedEditor.h"
#include "editors/SendPacer.h"
#include "model/GroupParams.h"

#include <QList>
#include <QPointF>
#include <array>
#include <functional>

namespace sorvane
{

struct Session;

class LimiterEditor final : public PacedEditor
{
public:
    // The five sliders; also the pacer's kinds, served in this order.
    enum Control { Threshold = 0, Hold, Attack, Decay, PostGain };
    static constexpr int ControlCount = 5;

    // A threshold step from here up means the limiter is off.
    static constexpr int FirstOffStep = 65;

    static constexpr int TickMs = 350; // the send tick

    explicit LimiterEditor(Session& session);

    // Takes the channel of the group. Sends nothing and marks nothing.
    void load(int group, int channel);
    // Every pending send dropped (the window shows), or sent once (it hides).
    void clearPending() override;
    void flushPending() override;

    int group() const { return group_; }
    int channel() const { return channel_; }
    bool isOn() const { return on_; }
    // The threshold slider and box follow the switch; the others always work.
    bool isEnabled(Control control) const { return control != Threshold || on_; }

    int position(Control control) const { return position_[std::size_t(control)]; }
    struct ControlRange {
        int minimum;
        int maximum;
        int boxOffset; // box value = slider position + offset
    };
    // Threshold -60 .. +3 dB, hold 0 .. 100 ms, attack and decay 10 .. 1000
    // dB/s, post gain -10 .. +15 dB.
    static constexpr ControlRange Ranges[ControlCount] = {
        {0, 63, -60}, {0, 100, 0}, {10, 1000, 0}, {10, 1000, 0}, {0, 25, -10}};
    static constexpr int minimum(Control control) { return Ranges[std::size_t(control)].minimum; }
    static constexpr int maximum(Control control) { return Ranges[std::size_t(control)].maximum; }
    // What the control's box shows: the threshold and post gain in dB, the
    // times and rates as they are.
    int boxValue(Control control) const { return boxValueAt(control, position(control)); }
    static constexpr int boxValueAt(Control control, int position)
    {
        return position + Ranges[std::size_t(control)].boxOffset;
    }
    // While a slider is being moved its box is highlighted.
    bool isMoving(Control control) const { return moving_[std::size_t(control)]; }

    // The person moved a slider (dragged, clicked, a key): stored, sent on
    // the next tick. Positions outside the slider's range are taken to its
    // end; a position the slider already has changes nothing.
    void sliderMoved(Control control, int position);
    // The person let go of a slider after moving it: sent on the next two
    // ticks.
    void sliderReleased(Control control);
    // Enter in a box, with the value in the box's unit: the slider goes to
    // it (within its range), and the value is stored and sent on the next
    // tick. Refused, and false, for a value that is not finite and for the
    // threshold while the limiter is off.
    bool valueTyped(Control control, double value);
    // The switch: stored and sent at once, then on the next two ticks.
    void switchToggled(bool on);

    // The 350 ms tick.
    void tick() override;
    int pendingSends(Control control) const { return pacer_.countdown(control); }

    // The static transfer curve, input against output level in dB: unity up
    // to the threshold and flat above it, or unity all the way when off.
    QList<QPointF> curvePoints() const;

    // Told after every change of what the window shows.
    std::function<void()> changed;

private:
    static constexpr int MovedTicks = 1;    // a slider move or a typed value: the next tick
    static constexpr int ReleasedTicks = 2; // a released slider or the switch: the next two

    Limiter& stored();
    // The slider goes to the position: stored, sent on the next tick.
    void moveTo(Control control, int position);
    void storeControl(Control control);
    void edited();
    void send(Control control);

    Session& session_;
    SendPacer pacer_;
    int group_ = 1;
    int channel_ = 1;
    bool on_ = false;
    std::array<int, ControlCount> position_{};
    std::array<bool, ControlCount> moving_{};
};

} // namespace sorvane
