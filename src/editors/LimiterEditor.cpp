// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/LimiterEditor.h"

#include "editors/EditCommand.h"
#include "link/CommandPacket.h"
#include "model/ParameterStore.h"
#include "model/ValueCodes.h"
#include "session/Session.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{

namespace
{

const LimiterEditor::ControlRange& RangeOf(LimiterEditor::Control control)
{
    // The Control value is the index into Ranges, so the enum order and the table order must
    // match.
    return LimiterEditor::Ranges[std::size_t(control)];
}

int Limited(LimiterEditor::Control control, long long value)
{
    // Clamped as long long, so a typed value up to 1e6 or any stored field fits before narrowing;
    // a stored attack of 5 shows as 10.
    return int(std::clamp<long long>(value, RangeOf(control).minimum, RangeOf(control).maximum));
}

// Both axes of the transfer curve run from -70 to +10 dB.
constexpr double CurveLow = -70.0; // dB, both axes
constexpr double CurveHigh = 10.0;
} // namespace

LimiterEditor::LimiterEditor(Session& session)
    : session_(session),
      pacer_(ControlCount, SendPacer::Always(), [this](int kind) { send(Control(kind)); })
{
}

void LimiterEditor::load(int group, int channel)
{
    group_ = group;
    channel_ = std::clamp(channel, 1, ChannelCount);
    const Limiter& saved = stored();

    // Steps 0..64 mean on; step 64 is on but shown at 63, the end of the slider.
    on_ = saved.thresholdStep < FirstOffStep;
    // An odd stored value shows at the nearest end of its slider; the
    // parameter set keeps it until the person changes it.
    position_[Threshold] = on_ ? Limited(Threshold, saved.thresholdStep) : 0;
    position_[Hold] = Limited(Hold, saved.hold);
    position_[Attack] = Limited(Attack, saved.attack);
    position_[Decay] = Limited(Decay, saved.decay);
    // Only the post gain bits are taken; the polarity bit in the same byte is left to the phase
    // editor.
    position_[PostGain] = Limited(PostGain, saved.phaseAndPostGain & PostGainMask);
    // A load ends any drag, so no box stays highlighted.
    moving_.fill(false);
    pacer_.clear();
    if (changed)
        changed();
}

void LimiterEditor::clearPending()
{
    pacer_.clear();
}

void LimiterEditor::flushPending()
{
    pacer_.flush();
}

void LimiterEditor::sliderMoved(Control control, int position)
{
    if (!isEnabled(control))
        return;
    const int target = Limited(control, position);
    // A move to the current position returns early: no mark, no send, no unsaved flag.
    if (target == this->position(control))
        return;
    moving_[std::size_t(control)] = true;
    moveTo(control, target);
}

void LimiterEditor::sliderReleased(Control control)
{
    // A release without a move first sends nothing.
    if (!isMoving(control))
        return;
    moving_[std::size_t(control)] = false;
    pacer_.mark(control, ReleasedTicks);
    if (changed)
        changed();
}

bool LimiterEditor::valueTyped(Control control, double value)
{
    if (!isEnabled(control) || !std::isfinite(value))
        return false;
    // Far beyond any range the value still ends at the slider's end.
    const double limitedValue = std::clamp(value, -1.0e6, 1.0e6);
    const auto typed =
        static_cast<long long>(std::floor(limitedValue - RangeOf(control).boxOffset));
    moveTo(control, Limited(control, typed));
    return true;
}

void LimiterEditor::switchToggled(bool on)
{
    on_ = on;
    // Switching off disables the threshold slider, so its highlight ends.
    if (!on_)
        moving_[Threshold] = false;
    storeControl(Threshold);
    pacer_.mark(Threshold, ReleasedTicks);
    edited();
    // Marked before the send at once, so after this send the next two ticks still send the switch.
    pacer_.sendNow(Threshold);
}

void LimiterEditor::moveTo(Control control, int position)
{
    position_[std::size_t(control)] = position;
    storeControl(control);
    pacer_.mark(control, MovedTicks);
    edited();
}

// Only the changed control's field is written, so that an odd value in
// another field stays as it was loaded.
void LimiterEditor::storeControl(Control control)
{
    Limiter& limiter = stored();
    switch (control) {
    case Threshold:
        // While off the step written is LimiterOff, whatever the slider shows.
        limiter.thresholdStep = on_ ? std::uint8_t(position(Threshold)) : LimiterOff;
        break;
    case Hold:
        limiter.hold = position(Hold);
        break;
    case Attack:
        limiter.attack = position(Attack);
        break;
    case Decay:
        limiter.decay = position(Decay);
        break;
    case PostGain:
        // The polarity bit stays as stored; only the gain bits are replaced.
        limiter.phaseAndPostGain =
            std::uint8_t((limiter.phaseAndPostGain & PolarityBit) | position(PostGain));
        break;
    }
}

Limiter& LimiterEditor::stored()
{
    return session_.state.params.group(group_).limiter[std::size_t(ChannelIndex(channel_))];
}

void LimiterEditor::edited()
{
    session_.state.unsavedChanges = FlagOn;
    if (changed)
        changed();
}

void LimiterEditor::tick()
{
    pacer_.tick();
}

QList<QPointF> LimiterEditor::curvePoints() const
{
    // The knee is the threshold in dB, capped at +10; position 50 gives -10 dB and the points
    // (-70,-70), (-10,-10), (10,-10). When off the knee is +10, a straight unity line.
    const double knee = on_ ? std::min(double(boxValue(Threshold)), CurveHigh) : CurveHigh;
    return {{CurveLow, CurveLow}, {knee, knee}, {CurveHigh, knee}};
}

void LimiterEditor::send(Control control)
{
    switch (control) {
    case Threshold: {
        // One byte, the same step that storeControl writes for the switch state.
        const std::uint8_t step[] = {on_ ? std::uint8_t(position(Threshold)) : LimiterOff};
        SendEdit(session_, group_, Cmd::LimiterThreshold, 0, channel_, step);
        break;
    }
    case PostGain: {
        // The polarity bit belongs to the phase editor: it goes out as stored.
        const std::uint8_t byte[] = {
            std::uint8_t((stored().phaseAndPostGain & PolarityBit) | position(PostGain))};
        SendEdit(session_, group_, Cmd::PostGainPhase, 0, channel_, byte);
        break;
    }
    case Hold:
        // Hold, attack and decay are sent as 16-bit values, since attack and decay reach 1000.
        SendEdit(session_, group_, Cmd::LimiterHold, 0, channel_, EncodeU16(position(Hold)));
        break;
    case Attack:
        SendEdit(session_, group_, Cmd::LimiterAttack, 0, channel_, EncodeU16(position(Attack)));
        break;
    case Decay:
        SendEdit(session_, group_, Cmd::LimiterDecay, 0, channel_, EncodeU16(position(Decay)));
        break;
    }
}

} // namespace sorvane
