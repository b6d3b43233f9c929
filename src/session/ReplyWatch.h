// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Which replies answer a command, and a watch that collects them while it
// lives. A reply counts for the command that asked for it: from the device the
// command went to (from the new ID after Setup ID), and where the command
// waits for data, naming the slot and the program it asked for, with all 16
// data bytes. A late answer to another device or another program is not taken.

#include "link/CommandPacket.h"
#include "link/ReplyParser.h"

#include <functional>
#include <optional>

namespace sorvane
{

class DeviceLink;

struct ReplyMatch {
    std::optional<std::uint8_t> responder;
    std::optional<std::uint8_t> tag;
    std::optional<std::uint8_t> slot;
    bool needsData = false; // all 16 data bytes, not just the header

    static ReplyMatch For(const CommandPacket& command);
    // Told once per reply: at its header, or once its data is complete.
    bool matches(const Reply& reply) const;
};

class ReplyWatch
{
public:
    using Heard = std::function<void(const Reply&)>;

    ReplyWatch(DeviceLink& link, ReplyMatch match, Heard heard = {});
    ~ReplyWatch();
    ReplyWatch(const ReplyWatch&) = delete;
    ReplyWatch& operator=(const ReplyWatch&) = delete;

    bool heard() const { return heard_; }
    // The last reply that matched.
    const Reply& last() const { return last_; }
    // Forgets what was heard: what counts from now on is new.
    void clear() { heard_ = false; }

    // Called by the link for every reply as it grows.
    void offer(const Reply& reply);

private:
    DeviceLink& link_;
    ReplyMatch match_;
    Heard onHeard_;
    bool heard_ = false;
    Reply last_;
};

} // namespace sorvane
