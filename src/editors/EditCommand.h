// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Sends one edit of a channel's processing block to a group's devices: the
// command with its index and data, the channel in the packet's Type. Nothing
// goes out while the link is muted or offline, and while an operation runs
// the edit waits for its end; the parameter set keeps the value either way.

#include <cstdint>
#include <span>

namespace sorvane
{

struct Session;

void SendEdit(Session& session, int group, std::uint8_t command, std::uint8_t index, int channel,
              std::span<const std::uint8_t> data);

} // namespace sorvane
