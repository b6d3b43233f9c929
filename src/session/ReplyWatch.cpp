// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/ReplyWatch.h"

#include "session/DeviceLink.h"

namespace sorvane
{

ReplyMatch ReplyMatch::For(const CommandPacket& command)
{
    ReplyMatch match;
    // By default only replies from the addressed device count; Setup ID replaces this with data
    // byte 1, the new ID.
    match.responder = command.DeviceId;
    switch (command.Command) {
    case Cmd::Connection:
        // Only the Connect index falls through to the level-request rule; other connection
        // commands match on the responder alone.
        if (command.Index != ConnectionIndex::Connect)
            break;
        [[fallthrough]];
    case Cmd::LevelRequest:
        match.slot = static_cast<std::uint8_t>(StatusSlot);
        match.needsData = true;
        break;
    case Cmd::ReadProgramBlock:
        // A block read needs the tag and slot from data bytes 1 and 2 and all its data.
        match.tag = command.dataByte(1);
        match.slot = command.dataByte(2);
        match.needsData = true;
        break;
    case Cmd::WriteProgramBlock:
        // The block acknowledged is whichever the device names.
        match.tag = command.dataByte(1);
        break;
    case Cmd::SetDeviceId:
        match.responder = command.dataByte(1);
        break;
    default:
        break;
    }
    return match;
}

bool ReplyMatch::matches(const Reply& reply) const
{
    // A needsData match is taken only once the reply is complete; any other only at its header
    // (count 0), so each reply counts once.
    if (needsData ? !reply.complete() : reply.count != 0)
        return false;
    // A field left unset matches any value.
    return (!responder || reply.responder() == *responder) && (!tag || reply.tag() == *tag) &&
           (!slot || reply.slot() == *slot);
}

ReplyWatch::ReplyWatch(DeviceLink& link, ReplyMatch match, Heard heard)
    : link_(link), match_(match), onHeard_(std::move(heard))
{
    // Registered while it lives and removed by the destructor, so the watch must not outlive the
    // link.
    link_.addWatch(this);
}

ReplyWatch::~ReplyWatch()
{
    link_.removeWatch(this);
}

void ReplyWatch::offer(const Reply& reply)
{
    if (!match_.matches(reply))
        return;
    // heard_ stays true until clear(); last_ is replaced by each later match.
    heard_ = true;
    last_ = reply;
    if (onHeard_)
        onHeard_(reply);
}

} // namespace sorvane
