// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The crossover editor without its window: the high-pass and low-pass filter
// of one channel of a group, as a corner position in XoverFreqTable and a
// slope in SlopeNames per side. It keeps the two sliders' ranges (which depend
// on the channel, and on channel 3 on each other), stores every change into
// the group's parameter set at once, paces the sends on the 400 ms tick and
// counts down the curve redraws on the 150 ms tick. The window shows what this
// holds and calls it; tests drive it directly, ticks included.

#include "editors/PacedEditor.h"
#include "editors/SendPacer.h"
#include "model/GroupParams.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <array>
#include <functional>

namespace sorvane
{

struct Session;

class XoverEditor final : public PacedEditor
{
public:
    // The two filters; also the pacer's kinds, served in this order.
    enum Side { HighPass = 0, LowPass = 1 };
    // The spin button's arrows: down goes to the next slope in the list, up
    // to the previous one.
    enum class SlopeStep { Down, Up };

    // Corner positions the sliders never pass.
    static constexpr int LowPassFloor = 65;     // 35.1 Hz
    static constexpr int HighPassCeiling = 384; // 16.6 kHz

    static constexpr int TickMs = 400;
    // A typed corner below this is read as this.
    static constexpr double LowestTypedFrequency = 10.0;

    // Whether the channel has a low-pass filter (only the low output has).
    // (Channel 4, which no window opens, is edited like channel 3.)
    static constexpr bool HasLowPass(int channel) { return channel >= 3; }

    explicit XoverEditor(Session& session);

    // Takes the channel of the group: its profile, the stored slopes and
    // corners, the coupled ranges. Sends nothing and marks nothing.
    void load(int group, int channel);
    // The window shows or hides. Slider moves and typed corners count only
    // while it is shown; showing drops what is pending and asks for the curve.
    // What is pending when it hides is the window's to flush or clear.
    void setShown(bool shown);
    bool isShown() const { return shown_; }
    // Every pending send dropped, or sent once whatever the link's load.
    void clearPending() override;
    void flushPending() override;

    int group() const { return group_; }
    int channel() const { return channel_; }
    // Channels 1 and 2 have a high-pass filter only.
    bool showsLowPass() const;

    int position(Side side) const { return at(position_, side); }
    int minimum(Side side) const { return at(minimum_, side); }
    int maximum(Side side) const { return at(maximum_, side); }
    int slope(Side side) const { return at(slope_, side); }
    int slopeMinimum(Side side) const { return at(slopeMinimum_, side); }
    int slopeMaximum(Side side) const { return at(slopeMaximum_, side); }
    double frequency(Side side) const;

    // The slope name, in English whatever the language.
    QString slopeName(Side side) const;
    // The corner as the frequency box shows it ("75.8Hz", "1.78KHz").
    QString frequencyText(Side side) const;
    // The texts at the two ends of a side's slider: the high-pass slider ends
    // where the low-pass filter starts ("16KHz" from 16 kHz up), the low-pass
    // slider starts where the high-pass filter is ("35.1Hz" at 35 Hz or less).
    QString lowEndText(Side side) const;
    QString highEndText(Side side) const;

    // The person moved a slider (dragged, clicked, a key): stored, sent on the
    // next tick. Positions outside the slider's range are taken to its end.
    void sliderMoved(Side side, int position);
    // The mouse let go of a slider: the low-pass filter is sent at once.
    void sliderReleased(Side side);
    // Enter in a frequency box: the slider goes to the first corner of at
    // least the typed frequency, within its range, and the change is stored
    // and sent like a move. Text that is no frequency changes nothing and
    // gives false.
    bool frequencyTyped(Side side, const QString& text);
    // The same for a frequency already read as a number.
    bool frequencyChosen(Side side, double frequency);
    // A spin button arrow: the slope steps within the channel's slopes, is
    // stored and sent on the next two ticks.
    void slopeStepped(Side side, SlopeStep step);

    // The 400 ms tick: each side with a pending send is sent if the link has
    // fewer than three frames waiting.
    void tick() override;
    int pendingSends(Side side) const { return pacer_.countdown(side); }
    // The 150 ms tick: true when the curve should be drawn now.
    bool redrawTick();
    int pendingRedraws() const { return redraws_; }
    // The response of the two filters as they stand, 10.2 Hz .. 20.2 kHz.
    QList<QPointF> curvePoints() const;

    // Told after every change of what the window shows.
    std::function<void()> changed;

private:
    static constexpr int MovedTicks = 1; // a slider move is sent on the next tick
    static constexpr int SlopeTicks = 2; // a slope change on the next two
    static constexpr int RedrawTicks = 2;

    using PerSide = std::array<int, 2>;
    static int at(const PerSide& values, Side side) { return values[side == LowPass ? 1 : 0]; }
    static int& at(PerSide& values, Side side) { return values[side == LowPass ? 1 : 0]; }

    Crossover& stored();
    // A slider's change: stored, ranges coupled, sent on the next tick.
    void moveTo(Side side, int position);
    void edited();
    void send(Side side);

    Session& session_;
    SendPacer pacer_;
    int group_ = 1;
    int channel_ = 1;
    bool shown_ = false;
    int redraws_ = 0;
    PerSide position_{};
    PerSide minimum_{};
    PerSide maximum_{};
    PerSide slope_{};
    PerSide slopeMinimum_{};
    PerSide slopeMaximum_{};
};

} // namespace sorvane
