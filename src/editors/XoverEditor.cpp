// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/XoverEditor.h"

#include "curves/XoverCurve.h"
#include "editors/EditCommand.h"
#include "link/CommandPacket.h"
#include "model/FrequencyTables.h"
#include "model/FrequencyText.h"
#include "model/ValueCodes.h"
#include "session/Session.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{

namespace
{
constexpr int LastPosition = static_cast<int>(XoverTableSize) - 1;
constexpr int MaxFramesPending = 3; // sends wait while this many frames are queued
constexpr double HighEndShownAs = 16000.0; // at or above: "16KHz"

struct ChannelProfile {
    int highPassMinimum;
    int highPassMaximum;
    int slopeMinimum;
    int slopeMaximum;
};

// Channel 1 is the input, 2 the high and 3 the low output; channel 4, which
// no window opens, would be edited like channel 3.
constexpr ChannelProfile Profiles[3] = {
    {0, 382, 0, 10},   // up to 16 kHz; "Flat" .. "12dB Bessel"
    {238, 382, 1, 14}, // 1000 Hz .. 16 kHz; "6dB Butterworth" .. "24dB Link-Riley"
    {0, 382, 1, 14},    // the high-pass maximum follows the low-pass corner
};
constexpr int LowPassSlopeMinimum = 1;
constexpr int LowPassSlopeMaximum = 14;

const ChannelProfile& ProfileOf(int channel)
{
    return Profiles[std::clamp(channel, 1, 3) - 1];
}

// The first corner of at least f (the last when every corner is lower).
int FirstPositionAtLeast(double frequency)
{
    const auto found = std::lower_bound(XoverFreqTable.begin(), XoverFreqTable.end(), frequency);
    return std::min(static_cast<int>(found - XoverFreqTable.begin()), LastPosition);
}
} // namespace

XoverEditor::XoverEditor(Session& session)
    : session_(session),
      pacer_(2, SendPacer::FewerFramesPendingThan(session.state.link, MaxFramesPending),
             [this](int kind) { send(kind == LowPass ? LowPass : HighPass); })
{
}

bool XoverEditor::showsLowPass() const
{
    return HasLowPass(channel_);
}

void XoverEditor::load(int group, int channel)
{
    group_ = group;
    channel_ = std::clamp(channel, 1, ChannelCount);
    const ChannelProfile& profile = ProfileOf(channel_);
    const Crossover& saved = stored();

    at(slope_, HighPass) = saved.highPassSlope;
    at(slope_, LowPass) = saved.lowPassSlope;
    at(slopeMinimum_, HighPass) = profile.slopeMinimum;
    at(slopeMaximum_, HighPass) = profile.slopeMaximum;
    at(slopeMinimum_, LowPass) = LowPassSlopeMinimum;
    at(slopeMaximum_, LowPass) = LowPassSlopeMaximum;

    // The sliders show stored corners within their ranges. On channel 3 the
    // high-pass filter stays below the low-pass one: each side's range ends
    // where the other side's corner is.
    at(minimum_, LowPass) = LowPassFloor;
    at(maximum_, LowPass) = LastPosition;
    at(position_, LowPass) = std::clamp(saved.lowPassIndex, LowPassFloor, LastPosition);
    at(minimum_, HighPass) = profile.highPassMinimum;
    at(maximum_, HighPass) =
        HasLowPass(channel_) ? std::min(position(LowPass), HighPassCeiling) : profile.highPassMaximum;
    at(position_, HighPass) = std::clamp(saved.highPassIndex, minimum(HighPass), maximum(HighPass));
    if (HasLowPass(channel_))
        at(minimum_, LowPass) = std::max(position(HighPass), LowPassFloor);

    redraws_ = 0; // the window draws the loaded curve at once
    pacer_.clear();
    if (changed)
        changed();
}

void XoverEditor::setShown(bool shown)
{
    shown_ = shown;
    if (shown_) {
        pacer_.clear();
        redraws_ = RedrawTicks;
        if (changed)
            changed();
    }
}

void XoverEditor::clearPending()
{
    pacer_.clear();
}

void XoverEditor::flushPending()
{
    pacer_.flush();
}

double XoverEditor::frequency(Side side) const
{
    return XoverFrequencyAt(position(side));
}

QString XoverEditor::slopeName(Side side) const
{
    const std::string_view name = SlopeNameOf(slope(side));
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

QString XoverEditor::frequencyText(Side side) const
{
    return FormatFrequency(frequency(side));
}

// The low-pass slider starts at the high-pass corner but never below 35.1 Hz,
// so its start reads "35.1Hz" whenever the high-pass corner is 35 Hz or less.
QString XoverEditor::lowEndText(Side side) const
{
    return FormatFrequency(XoverFrequencyAt(minimum(side)));
}

// The high-pass slider ends at the low-pass corner, at 16.6 kHz at most; an
// end from 16 kHz up reads "16KHz".
QString XoverEditor::highEndText(Side side) const
{
    if (side == LowPass)
        return QStringLiteral("20.0kHz");
    const double highEnd = XoverFrequencyAt(maximum(HighPass));
    if (highEnd >= HighEndShownAs)
        return QStringLiteral("16KHz");
    return FormatFrequency(highEnd);
}

void XoverEditor::sliderMoved(Side side, int position)
{
    if (!shown_)
        return;
    moveTo(side, std::clamp(position, minimum(side), maximum(side)));
}

void XoverEditor::sliderReleased(Side side)
{
    if (side == LowPass)
        pacer_.sendNow(LowPass);
}

bool XoverEditor::frequencyTyped(Side side, const QString& text)
{
    return frequencyChosen(side, ParseFrequencyText(text));
}

bool XoverEditor::frequencyChosen(Side side, double typed)
{
    if (!shown_ || typed == FrequencyRejected || !std::isfinite(typed))
        return false;
    // Below the slider's reach the slider goes to its start.
    const double start = side == HighPass ? LowestTypedFrequency : XoverFrequencyAt(minimum(side));
    if (typed < start)
        typed = LowestTypedFrequency;
    const int target = typed > XoverFrequencyAt(maximum(side))
                           ? maximum(side)
                           : std::clamp(FirstPositionAtLeast(typed), minimum(side), maximum(side));
    moveTo(side, target);
    return true;
}

void XoverEditor::slopeStepped(Side side, SlopeStep step)
{
    const int next = slope(side) + (step == SlopeStep::Down ? 1 : -1);
    at(slope_, side) = std::clamp(next, slopeMinimum(side), slopeMaximum(side));
    (side == HighPass ? stored().highPassSlope : stored().lowPassSlope) = slope(side);
    pacer_.mark(side, SlopeTicks);
    edited();
}

void XoverEditor::moveTo(Side side, int position)
{
    at(position_, side) = position;
    if (side == HighPass) {
        if (showsLowPass())
            at(minimum_, LowPass) = std::max(position, LowPassFloor);
    } else {
        // The high-pass filter stays below the low-pass one and 16.6 kHz.
        at(maximum_, HighPass) =
            showsLowPass() ? std::min(position, HighPassCeiling) : HighPassCeiling;
    }
    (side == HighPass ? stored().highPassIndex : stored().lowPassIndex) = position;
    pacer_.mark(side, MovedTicks);
    edited();
}

Crossover& XoverEditor::stored()
{
    return session_.state.params.group(group_).crossover[std::size_t(ChannelIndex(channel_))];
}

void XoverEditor::edited()
{
    redraws_ = RedrawTicks;
    session_.state.unsavedChanges = FlagOn;
    if (changed)
        changed();
}

void XoverEditor::tick()
{
    pacer_.tick();
}

bool XoverEditor::redrawTick()
{
    if (redraws_ < 1)
        return false;
    --redraws_;
    return true;
}

QList<QPointF> XoverEditor::curvePoints() const
{
    const XoverCurveResult curve =
        XoverCurve({position(LowPass), slope(LowPass), position(HighPass), slope(HighPass)});
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(curve.size()));
    for (const CurvePoint& point : curve)
        points.append({point.frequency, point.level});
    return points;
}

void XoverEditor::send(Side side)
{
    const FilterCode code = EncodeFilter(slope(side), frequency(side));
    SendEdit(session_, group_, side == HighPass ? Cmd::HighPass : Cmd::LowPass, 0, channel_, code);
}

} // namespace sorvane
