// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The parametric-EQ editor without its window: the five bands of one channel
// in the working copy, the edits the window's controls make, the FLAT boxes,
// dragging band markers on the plot, and the paced sends of the selected band.
// The window shows what this holds and calls it; tests drive it directly.

#include "curves/PeqCurve.h"
#include "editors/PacedEditor.h"
#include "editors/SendPacer.h"
#include "model/GroupParams.h"

#include <QPointF>
#include <QString>
#include <array>
#include <functional>
#include <optional>

namespace sorvane
{

struct Session;

// The limits of a band's gain (either way, dB) and Q, wherever they are set.
inline constexpr double PeqMaxGain = 12.0;
inline constexpr double PeqMinQ = 0.4;
inline constexpr double PeqMaxTypedQ = 128.0;

// Band markers are hit within this many pixels of their centre, both ways.
inline constexpr double MarkerReach = 12.0;

// The last band (1..5) whose marker centre lies within reach of the pixel, or
// 0 when none does.
int MarkerHit(const std::array<QPointF, BandCount>& markerCentres, QPointF pixel);

class PeqEditor final : public PacedEditor
{
public:
    // The selected band's three sliders.
    enum Slider { Frequency, Gain, Q };

    static constexpr int TickMs = 400;

    explicit PeqEditor(Session& session);

    // Takes the channel of the group into the working copy. Sends nothing.
    void load(int group, int channel);
    // Writes the working copy back into the group's parameter set. Every edit
    // does so as it is made, so that the set always holds what is shown.
    void store();
    // Every pending send dropped (the window shows), or sent once (it hides).
    void clearPending() override;
    void flushPending() override;

    int group() const { return group_; }
    int channel() const;
    int selectedBand() const; // 1..5
    const PeqBand& band(int band) const;
    // The FLAT box as ticked; the band follows on the next timer ticks.
    bool flatBox(int band) const;
    // Whether the band is bypassed now (its sliders stay still).
    bool isFlat(int band) const;

    // Where the selected band puts each slider.
    int sliderPosition(Slider slider) const;

    // The person moved a slider of the selected band (sent at once when the
    // link is idle, then on the next two ticks) or let go of a key on it
    // (then on the next tick).
    void sliderMoved(Slider slider, double position);
    void sliderKeyReleased(Slider slider, double position);

    // Typed into the selected band's boxes (band 0) or a band's row, which
    // selects that band. Text that is no frequency changes nothing and gives
    // false.
    bool frequencyTyped(int band, const QString& text);
    void gainTyped(int band, double gain);
    void qTyped(int band, double q);
    void setZeroDb();
    void selectBand(int band);
    // A FLAT box clicked: the band is switched on the next two ticks.
    void flatClicked(int band, bool ticked);

    // The plot, in plot pixels. A press on a marker of a band that is not
    // FLAT selects the band and starts dragging it; dragging sets its
    // frequency and gain from the point under the mouse.
    void plotPressed(QPointF pixel, const std::array<QPointF, BandCount>& markerCentres);
    void plotDragged(double frequency, double gain);
    void plotReleased();
    int draggedBand() const { return draggedBand_; }

    // The 400 ms send tick.
    void tick() override;

    PeqCurveResult curve() const;

    // Told after every change of what the window shows.
    std::function<void()> changed;

private:
    static constexpr int MovedTicks = 2;    // a move is sent on the next two ticks
    static constexpr int ReleasedTicks = 1; // a key let go: on the next tick
    static constexpr int FlatTicks = 2;

    PeqBand& bandRef(int band);
    PeqBand& selected();
    void edited();
    void sendBand(int band);
    void sendSelectedBand() { sendBand(selectedBand()); }
    void changedPaced(int band, int ticks);
    void applyFlat(int band);
    void sliderEdit(Slider slider, double position, int ticks);

    Session& session_;
    int group_ = 1;
    std::array<bool, BandCount> flatBoxes_{};
    // One pending send per band. Sends wait for an idle link; during a tick
    // the link counts as it was when the tick began, so that every band
    // edited since the last tick goes out.
    bool linkIdle() const;
    SendPacer values_;
    SendPacer flats_;
    std::optional<bool> idleWhenTickBegan_;
    int draggedBand_ = 0;
};

} // namespace sorvane
