// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/PeqEditor.h"

#include "editors/EditCommand.h"
#include "link/CommandPacket.h"
#include "model/FrequencyTables.h"
#include "model/FrequencyText.h"
#include "model/ValueCodes.h"
#include "model/ValueScales.h"
#include "session/Session.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{

namespace
{
// Keeps the parametric-EQ edits of one channel in the session's working copy and sends each
// changed band over the link. Every edit ends in edited(), which requantises gains, stores the
// working copy back, flags unsaved changes and calls changed so the window redraws. The band is
// then sent at once (typed values, Set 0dB, FLAT) or through values_, a SendPacer with one slot
// per band, gated by linkIdle and sending through sendBand. FLAT clicks only record the box, and
// flats_ applies and sends them on later ticks. tick() freezes the idle reading while values_
// runs, and plot drags run press, drag, release through draggedBand_.
constexpr double MaxGain = PeqMaxGain;
constexpr double MinQ = PeqMinQ;
constexpr double MaxTypedQ = PeqMaxTypedQ;

// Band numbers run 1..BandCount; the typed handlers pass 0 to mean "keep the selected band", which
// this rejects.
bool IsBand(int band)
{
    return band >= 1 && band <= BandCount;
}

// Clamps rather than fails: band 0 maps to index 0 and any band past BandCount to the last index.
std::size_t BandIndex(int band)
{
    return static_cast<std::size_t>(std::clamp(band, 1, BandCount) - 1);
}

// The grid entry nearest to f on the log scale the plot is drawn on.
double NearestGridFrequency(double frequency)
{
    const int above = GridIndexOf(frequency);
    // Compares log ratios, so the split between neighbours is their geometric mean: with
    // neighbours 100 and 200 the split is about 141.4, so 140 gives 100 and 142 gives 200. Ties,
    // index 0 and non-positive input keep the entry at above.
    if (above > 0 && frequency > 0 &&
        std::log(frequency / FreqGrid[std::size_t(above - 1)]) <
            std::log(FreqGrid[std::size_t(above)] / frequency))
        return FreqGrid[std::size_t(above - 1)];
    return FreqGrid[std::size_t(above)];
}
} // namespace

int MarkerHit(const std::array<QPointF, BandCount>& markerCentres, QPointF pixel)
{
    int hit = 0;
    // Every band is checked and later ones overwrite hit, so when band 2 and band 5 are both
    // within the square of side 2 × MarkerReach, 5 wins.
    for (int band = 1; band <= BandCount; ++band) {
        const QPointF centre = markerCentres[BandIndex(band)];
        if (std::abs(pixel.x() - centre.x()) < MarkerReach &&
            std::abs(pixel.y() - centre.y()) < MarkerReach)
            hit = band;
    }
    return hit;
}

// The pacers count slots from 0, so slot k is band k + 1; flats_ is given SendPacer::Always() as
// its gate instead of linkIdle.
PeqEditor::PeqEditor(Session& session)
    : session_(session),
      values_(
          BandCount, [this] { return linkIdle(); }, [this](int kind) { sendBand(kind + 1); }),
      flats_(BandCount, SendPacer::Always(), [this](int kind) { applyFlat(kind + 1); })
{
}

void PeqEditor::load(int group, int channel)
{
    group_ = group;
    auto& params = session_.state.params;
    params.LoadPeqWorkingCopy(group, channel);
    // A stored selectedBand outside 1..BandCount is pulled to the nearest end before any reader
    // uses it.
    params.peq.selectedBand = std::clamp(params.peq.selectedBand, 1, BandCount);
    for (int band = 1; band <= BandCount; ++band)
        flatBoxes_[BandIndex(band)] = params.peq.bands[BandIndex(band)].bypass != 0;
    draggedBand_ = 0;
    // A send still pending from before would otherwise go out with the new group and channel,
    // since sendBand reads them when it runs.
    clearPending();
    if (changed)
        changed();
}

void PeqEditor::store()
{
    session_.state.params.StorePeqWorkingCopy(group_);
}

void PeqEditor::clearPending()
{
    values_.clear();
    flats_.clear();
}

void PeqEditor::flushPending()
{
    // FLAT changes go out before the paced values.
    flats_.flush();
    values_.flush();
}

int PeqEditor::channel() const
{
    return session_.state.params.peq.channel;
}

int PeqEditor::selectedBand() const
{
    return session_.state.params.peq.selectedBand;
}

const PeqBand& PeqEditor::band(int band) const
{
    return session_.state.params.peq.bands[BandIndex(band)];
}

PeqBand& PeqEditor::bandRef(int band)
{
    return session_.state.params.peq.bands[BandIndex(band)];
}

PeqBand& PeqEditor::selected()
{
    return bandRef(selectedBand());
}

bool PeqEditor::flatBox(int band) const
{
    return flatBoxes_[BandIndex(band)];
}

// isFlat reads the band's bypass while flatBox reads the ticked box; the two differ from a click
// until flats_ applies it.
bool PeqEditor::isFlat(int band) const
{
    return this->band(band).bypass != 0;
}

int PeqEditor::sliderPosition(Slider slider) const
{
    const PeqBand& b = band(selectedBand());
    switch (slider) {
    case Frequency:
        return PeqFrequencyPosition(b.frequency);
    case Gain:
        return PeqGainPosition(b.gain);
    default:
        // Any slider other than Frequency and Gain is taken as Q.
        return PeqQPosition(b.q);
    }
}

void PeqEditor::edited()
{
    // Gains are kept in whole tenths whenever the curve is drawn anew.
    for (PeqBand& b : session_.state.params.peq.bands)
        b.gain = RequantiseGain(b.gain);
    // Storing on every edit keeps the group's parameter set equal to the working copy; changed
    // runs last so the window reads the final values.
    store();
    session_.state.unsavedChanges = FlagOn;
    if (changed)
        changed();
}

void PeqEditor::sendBand(int number)
{
    // Band numbers outside 1..BandCount are dropped without sending.
    if (!IsBand(number))
        return;
    const PeqBand& b = band(number);
    const PeqBandCode code = PeqBandData({b.frequency, b.gain, b.q, b.bypass != 0});
    SendEdit(session_, group_, Cmd::PeqBand, static_cast<std::uint8_t>(number), channel(), code);
}

void PeqEditor::sliderEdit(Slider slider, double position, int ticks)
{
    if (isFlat(selectedBand()))
        return; // its sliders are disabled
    PeqBand& b = selected();
    switch (slider) {
    case Frequency:
        b.frequency = PeqFrequencyFromPosition(position);
        break;
    case Gain:
        // Gain is held to ±MaxGain: a position that maps to 14 dB is stored as 12. Q below gets
        // only a floor, no cap.
        b.gain = std::clamp(PeqGainFromPosition(position), -MaxGain, MaxGain);
        break;
    default:
        b.q = std::max(PeqQFromPosition(position), MinQ);
        break;
    }
    edited();
    // edited() runs first so any send made here reads the new values.
    changedPaced(selectedBand(), ticks);
}

void PeqEditor::changedPaced(int band, int ticks)
{
    // Sent at once while the link is idle, and on the next ticks.
    values_.sendNow(band - 1);
    values_.mark(band - 1, ticks);
}

void PeqEditor::sliderMoved(Slider slider, double position)
{
    sliderEdit(slider, position, MovedTicks);
}

void PeqEditor::sliderKeyReleased(Slider slider, double position)
{
    sliderEdit(slider, position, ReleasedTicks);
}

bool PeqEditor::frequencyTyped(int band, const QString& text)
{
    // The band is selected even if the text is then rejected.
    if (IsBand(band))
        selectBand(band);
    const double typed = ParseFrequencyText(text);
    if (typed == FrequencyRejected || !std::isfinite(typed))
        return false;
    selected().frequency = SnapTypedFrequency(typed).frequency;
    edited();
    // A busy link gets it on the next tick rather than never.
    if (!values_.sendNow(selectedBand() - 1))
        values_.mark(selectedBand() - 1, ReleasedTicks);
    return true;
}

void PeqEditor::gainTyped(int band, double gain)
{
    if (IsBand(band))
        selectBand(band);
    if (!std::isfinite(gain))
        return;
    // Sent at once, not paced: 15 is stored and sent as 12.
    selected().gain = std::clamp(gain, -MaxGain, MaxGain);
    edited();
    sendSelectedBand();
}

void PeqEditor::qTyped(int band, double q)
{
    if (IsBand(band))
        selectBand(band);
    if (!std::isfinite(q))
        return;
    // Typed Q may go up to MaxTypedQ.
    selected().q = std::clamp(q, MinQ, MaxTypedQ);
    edited();
    sendSelectedBand();
}

void PeqEditor::setZeroDb()
{
    // Only the selected band is zeroed and sent.
    selected().gain = 0.0;
    edited();
    sendSelectedBand();
}

void PeqEditor::selectBand(int band)
{
    if (!IsBand(band))
        return;
    session_.state.params.peq.selectedBand = band;
    if (changed)
        changed();
}

void PeqEditor::flatClicked(int band, bool ticked)
{
    if (!IsBand(band))
        return;
    // Bypass and curve stay as they are until flats_ calls applyFlat on a later tick.
    flatBoxes_[BandIndex(band)] = ticked;
    flats_.mark(band - 1, FlatTicks);
    if (changed)
        changed();
}

void PeqEditor::applyFlat(int band)
{
    auto& params = session_.state.params;
    const bool flat = flatBoxes_[BandIndex(band)];
    // Selecting the band first makes sendSelectedBand send this band; curveFlat feeds curve() and
    // bypass is what gets sent.
    params.peq.selectedBand = band;
    params.curveFlat[static_cast<std::size_t>(ChannelIndex(channel()))][BandIndex(band)] = flat;
    bandRef(band).bypass = flat ? 1 : 0;
    edited();
    sendSelectedBand();
}

void PeqEditor::plotPressed(QPointF pixel, const std::array<QPointF, BandCount>& markerCentres)
{
    const int hit = MarkerHit(markerCentres, pixel);
    // A FLAT band's marker stays where it is.
    draggedBand_ = hit != 0 && !isFlat(hit) ? hit : 0;
    if (draggedBand_ != 0)
        selectBand(draggedBand_);
}

void PeqEditor::plotDragged(double frequency, double gain)
{
    if (draggedBand_ == 0 || !std::isfinite(frequency) || !std::isfinite(gain))
        return;
    PeqBand& b = bandRef(draggedBand_);
    // Frequency is held inside the grid, then snapped to its nearest entry; gain is rounded to
    // tenths and capped, so 3.27 becomes 3.3 and 13 becomes 12.
    b.frequency = NearestGridFrequency(std::clamp(frequency, FreqGrid.front(), FreqGrid.back()));
    b.gain = std::clamp(std::round(gain * 10.0) / 10.0, -MaxGain, MaxGain);
    edited();
    changedPaced(draggedBand_, MovedTicks);
}

void PeqEditor::plotReleased()
{
    draggedBand_ = 0;
    if (changed)
        changed();
}

bool PeqEditor::linkIdle() const
{
    // Inside tick() the reading frozen at its start; elsewhere the live count of frames pending.
    if (idleWhenTickBegan_)
        return *idleWhenTickBegan_;
    return session_.state.link.framesPending.load() == 0;
}

void PeqEditor::tick()
{
    // Taken before values_ sends anything, so the frames those sends queue do not make later bands
    // in the same tick wait; cleared so flats_ and later calls see the live count.
    idleWhenTickBegan_ = session_.state.link.framesPending.load() == 0;
    values_.tick();
    idleWhenTickBegan_.reset();
    flats_.tick();
}

PeqCurveResult PeqEditor::curve() const
{
    const auto& params = session_.state.params;
    // The flat flags come from curveFlat for the shown channel, which applyFlat keeps in step with
    // bypass.
    return PeqCurve(params.peq.bands,
                    params.curveFlat[static_cast<std::size_t>(ChannelIndex(params.peq.channel))]);
}

} // namespace sorvane
