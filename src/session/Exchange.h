// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A command of an operation and the replies that answer it: the command is a
// value, sent the same each time it is sent again, and only the replies that
// match it count (ReplyMatch), heard from when the exchange begins.

#include "session/Operation.h"
#include "session/ReplyWatch.h"

namespace sorvane
{

class Exchange
{
public:
    Exchange(Operation& operation, const CommandPacket& command, int group,
             Reach reach = Reach::OnlineGroup);

    void send() { operation_.send(command_, group_, reach_); }

    bool answered() const { return watch_.heard(); }
    // The last reply that answered.
    const Reply& reply() const { return watch_.last(); }
    const CommandPacket& command() const { return command_; }

private:
    Operation& operation_;
    const CommandPacket command_;
    const int group_;
    const Reach reach_;
    ReplyWatch watch_;
};

} // namespace sorvane
