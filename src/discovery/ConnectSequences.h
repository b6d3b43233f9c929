#pragma once

// Bringing a device online, taking the link offline, giving a device a new ID.

#include "session/Session.h"

class QTranslator;

namespace sorvane
{

class ConnectSequences
{
public:
    explicit ConnectSequences(Session& session) : session_(session) {}

    // The single-device group: one connect exchange with the device named by
    // state.connectId; on a status reply from it, reads and applies its
    // working settings.
    void ConnectAttempt();
    // A group window: one connect exchange with the member at the list index.
    void GroupConnectAttempt(int group);
    // Sends the disconnect command three times to the current group and takes
    // the link offline.
    void DisconnectDevice();
    // Sends the new ID to the current group's packet address; true when the
    // device answered under its new ID.
    bool SetupDeviceId(int newId);

private:
    void afterStatusReply(int group);

    Session& session_;
};

// Array gain slider position from the status reply: 700 - 10 x attenuation.
int ArrayGainPositionFromStatus(std::uint8_t wholeDb, std::uint8_t hundredths);

} // namespace sorvane
