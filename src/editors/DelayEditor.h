// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The delay editor without its window: the delay of one channel of a group as
// a slider step of 1/48 ms (0 .. 340, up to 7.08 ms), shown in milliseconds,
// millimetres and feet. The slider is the master value: a typed value moves
// the slider, and every move is stored at once and sent on the 350 ms tick.
// The window shows what this holds and calls it; tests drive it directly,
// ticks included.

#include "editors/PacedEditor.h"
#include "editors/SendPacer.h"

#include <QString>
#include <cstdint>
#include <functional>

namespace sorvane
{

struct Session;

class DelayEditor final : public PacedEditor
{
public:
    // The three boxes' units.
    enum class Unit { Milliseconds, Millimetres, Feet };

    static constexpr int MaxStep = 340;
    static constexpr double MsPerStep = 0.020833333; // 1/48 ms
    static constexpr double MmPerMs = 343.0;         // sound in air
    static constexpr double FeetPerMs = 1.126;

    static constexpr int TickMs = 350; // the send tick

    explicit DelayEditor(Session& session);

    // Takes the stored delay of the channel of the group: the slider goes to
    // the step nearest to it. Sends nothing and marks nothing.
    void load(int group, int channel);
    // The window shows or hides. Slider moves and typed values count only
    // while it is shown.
    void setShown(bool shown);
    bool isShown() const { return shown_; }
    // Every pending send dropped, or sent once.
    void clearPending() override;
    void flushPending() override;

    int group() const { return group_; }
    int channel() const { return channel_; }
    int step() const { return step_; }
    double milliseconds() const { return step_ * MsPerStep; }
    // What a box shows: "0.02ms", "7.15mm", "0.02ft" after a change, the same
    // with "MS", "MM", "FT" once the delay has been sent.
    QString text(Unit unit) const;

    // The person moved the slider: stored, sent on the next two ticks. Steps
    // outside the slider's range are taken to its end.
    void sliderMoved(int step);
    // A mouse button or key is held on the slider: sent on every tick.
    void setHeld(bool held);
    bool isHeld() const { return pacer_.isHeld(0); }
    // Enter in a box: the slider goes to the step nearest to the typed value,
    // as if moved there. Text that is no number changes nothing and gives
    // false.
    bool typed(Unit unit, const QString& text);
    // Whether the value typed last lay beyond the slider's range and was
    // taken to its nearest end (20 ms becomes 7.08 ms).
    bool typedWasLimited() const { return typedLimited_; }
    // The delay in a box's unit.
    double value(Unit unit) const;

    // The 350 ms tick.
    void tick() override;
    int pendingSends() const { return pacer_.countdown(0); }

    // Told after every change of what the window shows.
    std::function<void()> changed;

private:
    static constexpr int MovedTicks = 2; // a move is sent on the next two ticks

    // The channel's delay in the group's parameter set, in hundredths of a ms.
    std::uint16_t& stored();
    void moveTo(int step);
    void send();
    void notify();

    Session& session_;
    SendPacer pacer_;
    int group_ = 1;
    int channel_ = 1;
    int step_ = 0;
    bool shown_ = false;
    bool sent_ = false; // the boxes show the sent suffixes
    bool typedLimited_ = false;
};

} // namespace sorvane
