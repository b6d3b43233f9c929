// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Exchange.h"

namespace sorvane
{

// The watch registers with the link here, before any send, so matching replies count from
// construction on.
Exchange::Exchange(Operation& operation, const CommandPacket& command, int group, Reach reach)
    : operation_(operation), command_(command), group_(group), reach_(reach),
      watch_(operation.link(), ReplyMatch::For(command))
{
}

} // namespace sorvane
