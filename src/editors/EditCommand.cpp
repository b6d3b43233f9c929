#include "editors/EditCommand.h"

#include "session/Session.h"

namespace sorvane
{

void SendEdit(Session& session, int group, std::uint8_t command, std::uint8_t index, int channel,
              std::span<const std::uint8_t> data)
{
    auto& state = session.state;
    // Addressing an online group would take the link online again, so a send
    // during a transmit mute stops here.
    if (state.link.linkConnected.load() != 1)
        return;
    auto& p = state.packet;
    p.Command = command;
    p.Index = index;
    p.Type = static_cast<std::uint8_t>(channel - 1);
    p.setData(data);
    session.link.SendCommandToGroup(group);
}

} // namespace sorvane
