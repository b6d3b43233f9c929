// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Bringing a device online, taking the link offline, giving a device a new
// ID: steps of an operation.

#include "session/Operation.h"

namespace sorvane
{

class ConnectSequences
{
public:
    explicit ConnectSequences(Operation& operation) : operation_(operation) {}

    // The single-device group: one connect exchange with the device named by
    // state.connectId; on a status reply from it, reads and applies its
    // working settings. True when they arrived.
    bool ConnectAttempt();
    // A range group: one connect exchange with its first member, the same
    // way. True when its working settings arrived.
    bool GroupConnectAttempt(int group);
    // Sends the disconnect command three times to the group's device and
    // takes the link offline.
    void DisconnectDevice(int group);
    // Sends the new ID to the group's device; true when the device answered
    // under its new ID.
    bool SetupDeviceId(int group, int newId);

private:
    // A status reply from the device: the array gain and the program number
    // taken over, then its working settings read and applied.
    bool afterStatusReply(int group, std::uint8_t device, const Reply& status);

    Operation& operation_;
};

// Array gain slider position from the status reply: 700 - 10 x attenuation.
int ArrayGainPositionFromStatus(std::uint8_t wholeDb, std::uint8_t hundredths);

} // namespace sorvane
