// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/LevelEditor.h"

#include "editors/EditCommand.h"
#include "link/CommandPacket.h"
#include "model/ValueCodes.h"
#include "session/Session.h"

#include <algorithm>
#include <cmath>

namespace sorvane
{

LevelEditor::LevelEditor(Session& session)
    : session_(session),
      pacer_(ChannelCount, SendPacer::Always(), [this](int kind) { send(kind + 1); })
{
}

int LevelEditor::Index(int channel)
{
    // Out-of-range channel numbers are clamped to 1..ChannelCount before going 0-based, so channel
    // 0 reads index 0 and any channel past the end reads the last index.
    return std::clamp(channel, 1, ChannelCount) - 1;
}

void LevelEditor::load(int group, int channel)
{
    group_ = group;
    // channel_ only picks the panel that is shown; all channels are loaded below.
    channel_ = std::clamp(channel, 1, ChannelCount);
    for (int ch = 1; ch <= ChannelCount; ++ch) {
        const ChannelLevel& saved = stored(ch);
        // A stored level beyond the slider is shown at its end; the set keeps
        // it until the person changes it.
        positions_[std::size_t(Index(ch))] = std::clamp(saved.level, MinimumTenths, MaximumTenths);
        muted_[std::size_t(Index(ch))] = saved.mute == MuteOn;
    }
    // send() reads group_ when it fires, so a mark left from the previous group would send this
    // group's value; dropping them keeps a load silent.
    pacer_.clear();
    if (changed)
        changed();
}

void LevelEditor::clearPending()
{
    pacer_.clear();
}

void LevelEditor::flushPending()
{
    pacer_.flush();
}

int LevelEditor::position(int channel) const
{
    return positions_[std::size_t(Index(channel))];
}

bool LevelEditor::isMuted(int channel) const
{
    return muted_[std::size_t(Index(channel))];
}

double LevelEditor::sentDecibels(int channel) const
{
    // The stored level is kept while muted, so unmuting sends the earlier level again.
    return isMuted(channel) ? MutedDecibels : decibels(channel);
}

void LevelEditor::sliderMoved(int channel, int tenths)
{
    const int position = std::clamp(tenths, MinimumTenths, MaximumTenths);
    // The slider position and the stored level are written together, so the stored level changes
    // only through a move.
    positions_[std::size_t(Index(channel))] = position;
    stored(channel).level = position;
    // MovedTicks is 1: however many moves come between two ticks, one send goes out, with the
    // position read at that tick.
    pacer_.mark(Index(channel), MovedTicks);
    edited();
}

void LevelEditor::sliderTaken(int channel)
{
    pacer_.setHeld(Index(channel), true);
}

void LevelEditor::valueTyped(int channel, double decibels)
{
    if (isMuted(channel) || !std::isfinite(decibels))
        return;
    // Rounds to the nearest tenth, halves upward: -12.34 dB gives floor(-122.9) = -123; 7.0 dB
    // gives 70, clamped to 60 (+6.0 dB).
    const double tenths =
        std::clamp(std::floor(decibels * 10.0 + 0.5), double(MinimumTenths), double(MaximumTenths));
    sliderMoved(channel, static_cast<int>(tenths));
}

void LevelEditor::setMuted(int channel, bool muted)
{
    muted_[std::size_t(Index(channel))] = muted;
    stored(channel).mute = muted ? MuteOn : 0;
    pacer_.mark(Index(channel), MuteTicks);
    // Marked first and then sent at once, so the device hears the mute without waiting for the 450
    // ms tick.
    pacer_.sendNow(Index(channel));
    edited();
}

void LevelEditor::tick()
{
    pacer_.tick();
}

int LevelEditor::pendingSends(int channel) const
{
    return pacer_.countdown(Index(channel));
}

bool LevelEditor::isHeld(int channel) const
{
    return pacer_.isHeld(Index(channel));
}

ChannelLevel& LevelEditor::stored(int channel)
{
    // Writes straight into the session's parameter set of the loaded group; Index keeps the array
    // access in range.
    return session_.state.params.group(group_).levels[std::size_t(Index(channel))];
}

void LevelEditor::edited()
{
    session_.state.unsavedChanges = FlagOn;
    if (changed)
        changed();
}

void LevelEditor::send(int channel)
{
    // The value is encoded at send time, so a mute change between mark and tick sends -100 dB.
    SendEdit(session_, group_, Cmd::Gain, 0, channel, EncodeGain(sentDecibels(channel)));
}

} // namespace sorvane
