// SPDX-License-Identifier: GPL-3.0-or-later
// An OSC datagram as any bytes: read into a request within the windows'
// limits or refused with a text, never anything in between.

#include "FuzzCheck.h"
#include "editors/LevelEditor.h"
#include "remote/OscProtocol.h"

using namespace sorvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray datagram(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const OscMessage message = ParseOscMessage(datagram);
    if (!message.ok()) {
        FUZZ_CHECK(!message.error.isEmpty());
        return 0;
    }
    // Only an accepted datagram is held to the size limit and to the /sorvane/ address prefix.
    FUZZ_CHECK(datagram.size() <= OscMessageLimit);
    FUZZ_CHECK(message.address.startsWith(QLatin1String("/sorvane/")));
    const int group = OscRequestGroup(message.request);
    // A reply-to request names no group, so its group must read 0, and its port must fit in 16
    // bits.
    if (const auto* replyTo = std::get_if<OscReplyToRequest>(&message.request)) {
        FUZZ_CHECK(group == 0 && replyTo->port >= 0 && replyTo->port <= 65535);
        return 0;
    }
    // Every other accepted request must name one of the groups 1 to GroupCount.
    FUZZ_CHECK(group >= 1 && group <= GroupCount);
    if (const auto* set = std::get_if<SetRequest>(&message.request)) {
        FUZZ_CHECK(set->channel >= 1 && set->channel <= RemoteChannelCount);
        // Over OSC a set may change only a level or a mute, and a level's step must stay within
        // the level editor's range of tenths.
        FUZZ_CHECK(set->param == RemoteParam::Level || set->param == RemoteParam::Mute);
        if (set->param == RemoteParam::Level)
            FUZZ_CHECK(set->step >= LevelEditor::MinimumTenths &&
                       set->step <= LevelEditor::MaximumTenths);
    }
    // A recall must name one of the slots 1 to 16.
    if (const auto* recall = std::get_if<RecallRequest>(&message.request))
        FUZZ_CHECK(recall->slot >= 1 && recall->slot <= 16);
    return 0;
}
