// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/PhaseEditor.h"

#include "editors/EditCommand.h"
#include "link/CommandPacket.h"
#include "model/GroupParams.h"
#include "session/Session.h"

#include <algorithm>
#include <array>

namespace sorvane
{

// The pacer has one kind, 0, behind a gate that never refuses, and each send reads the byte again
// through send().
PhaseEditor::PhaseEditor(Session& session)
    : session_(session), pacer_(1, SendPacer::Always(), [this](int) { send(); })
{
}

void PhaseEditor::load(int group, int channel)
{
    group_ = group;
    channel_ = std::clamp(channel, 1, ChannelCount);
    // A repeat still pending would go out for the channel just loaded, since send() reads group_
    // and channel_ when it runs.
    pacer_.clear();
}

void PhaseEditor::clearPending()
{
    pacer_.clear();
}

void PhaseEditor::flushPending()
{
    pacer_.flush();
}

bool PhaseEditor::isInverted() const
{
    const auto& limiter = session_.state.params.group(group_).limiter[std::size_t(channel_ - 1)];
    return (limiter.phaseAndPostGain & PolarityBit) != 0;
}

void PhaseEditor::choose(bool inverted)
{
    std::uint8_t& byte = stored();
    // Only bit 7 changes. Choosing 0' on a stored 0x85 gives 0x05, and choosing 180' on 0x05 gives
    // 0x85.
    byte = inverted ? std::uint8_t(byte | PolarityBit) : std::uint8_t(byte & PostGainMask);
    session_.state.unsavedChanges = FlagOn;
    // One frame goes out now, and mark(0, 1) makes the next tick send it once more.
    pacer_.sendNow(0);
    pacer_.mark(0, 1);
}

void PhaseEditor::tick()
{
    pacer_.tick();
}

std::uint8_t& PhaseEditor::stored()
{
    return session_.state.params.group(group_).limiter[std::size_t(channel_ - 1)].phaseAndPostGain;
}

void PhaseEditor::send()
{
    // The whole byte is sent, so the post-gain bits go out with the polarity.
    const std::array<std::uint8_t, 1> data{stored()};
    SendEdit(session_, group_, Cmd::PostGainPhase, 0, channel_, data);
}

} // namespace sorvane
