// SPDX-License-Identifier: GPL-3.0-or-later
#include "discovery/ConnectSequences.h"

#include "link/WaitPumping.h"
#include "programs/ProgramTransfer.h"
#include "session/Addressing.h"
#include "session/Exchange.h"
#include "session/Session.h"

#include <cmath>

namespace sorvane
{

namespace
{
constexpr int SingleAfterConnectMs = 150;
constexpr int GroupAfterConnectMs = 30; // twice
// The thirty 1 ms polls after a connect command, taken as one wait.
constexpr int ReplyPollMs = 30;
constexpr int DisconnectRepeatMs = 300;
constexpr int DisconnectSteps = 10;
constexpr int DisconnectStepMs = 100;
constexpr int SetupIdRepeatMs = 200;
constexpr int SetupIdAnswerMs = 500;
// Only marked for translation here; DisconnectDevice passes it through link.statusText before
// filling in the ID.
const char* const DisconnectText = QT_TRANSLATE_NOOP("StatusText", "   %1: Disconnect");
} // namespace

int ArrayGainPositionFromStatus(std::uint8_t wholeDb, std::uint8_t hundredths)
{
    // wholeDb 12 and hundredths 50 give 125, so position 575; 0 dB gives 700.
    const int value = static_cast<int>(std::lround(10.0 * (wholeDb + hundredths / 100.0)));
    return 700 - value;
}

bool ConnectSequences::afterStatusReply(int group, std::uint8_t device, const Reply& status)
{
    auto& session = operation_.session();
    auto& state = session.state;
    // Status byte 11 holds the whole dB and byte 12 the hundredths; byte 1 is taken as the program
    // number.
    if (session.hooks.setArrayGainPosition)
        session.hooks.setArrayGainPosition(
            group, ArrayGainPositionFromStatus(status.byte(11), status.byte(12)));
    state.currentProgram = status.byte(1);
    state.mode.goOnline();
    PumpMessages();
    // The result is that of the settings read, so a status reply followed by a failed read still
    // returns false.
    return ProgramTransfer(operation_, group, device).readIntoReadImage(WorkingSettings);
}

bool ConnectSequences::ConnectAttempt()
{
    auto& state = operation_.state();
    // Nothing is sent unless the link mode is connected.
    if (!state.mode.connected())
        return false;
    const auto id = static_cast<std::uint8_t>(state.connectId);
    Exchange connect(operation_,
                     Addressed(ConnectionCommand(ConnectionIndex::Connect), SingleDeviceGroup, id),
                     SingleDeviceGroup);
    state.mode.goOnline();
    connect.send();
    // 150 ms of listening, the status text, then 30 ms more; the mode is set online again before
    // the reply is used.
    operation_.listen(SingleAfterConnectMs);
    operation_.link().setStatus(QStringLiteral("   %1").arg(id));
    operation_.listen(ReplyPollMs);
    state.mode.goOnline();
    return connect.answered() && afterStatusReply(SingleDeviceGroup, id, connect.reply());
}

bool ConnectSequences::GroupConnectAttempt(int group)
{
    auto& state = operation_.state();
    if (!state.mode.connected())
        return false;
    Exchange connect(
        operation_,
        AddressedToGroup(state.groups, ConnectionCommand(ConnectionIndex::Connect), group), group);
    state.mode.goOnline();
    connect.send();
    operation_.listen(GroupAfterConnectMs);
    operation_.listen(GroupAfterConnectMs);
    // The ID the group addressing put into the command, shown in the status text and passed on for
    // the settings read.
    const std::uint8_t device = connect.command().DeviceId;
    operation_.link().setStatus(QStringLiteral("   %1").arg(device));
    operation_.waitForFrames(1);
    operation_.listen(ReplyPollMs);
    state.mode.goOnline();
    return connect.answered() && afterStatusReply(group, device, connect.reply());
}

void ConnectSequences::DisconnectDevice(int group)
{
    auto& session = operation_.session();
    auto& state = session.state;
    // The online LED goes off first, even when the link is not connected and nothing is sent.
    if (session.hooks.setOnlineLed)
        session.hooks.setOnlineLed(0);
    if (!state.mode.connected())
        return;

    const CommandPacket disconnect =
        AddressedToGroup(state.groups, ConnectionCommand(ConnectionIndex::Disconnect), group);
    // Three sends 300 ms apart, then three rounds of message pumping.
    operation_.send(disconnect, group);
    operation_.pause(DisconnectRepeatMs);
    operation_.send(disconnect, group);
    operation_.pause(DisconnectRepeatMs);
    operation_.send(disconnect, group);
    for (int i = 0; i < 3; ++i)
        PumpMessages();
    // The one-second progress sweep, 10 % every 100 ms, runs only when transmitting is enabled.
    if (state.mode.transmitEnabled()) {
        for (int i = 1; i <= DisconnectSteps; ++i) {
            operation_.progress(10 * i);
            operation_.pause(DisconnectStepMs);
        }
    }
    // Going offline and the status text follow in every connected case, whatever the device did.
    state.mode.goOffline();
    session.link.setStatus(session.link.statusText(DisconnectText).arg(state.connectId));
    operation_.progress(0);
    if (session.hooks.setOnlineLed)
        session.hooks.setOnlineLed(0);
}

bool ConnectSequences::SetupDeviceId(int group, int newId)
{
    auto& state = operation_.state();
    // An unconnected link is put online and opened just for this command, and taken offline again
    // after the second send.
    const bool linkedHere = !state.mode.connected();
    if (linkedHere) {
        state.mode.goOnline();
        operation_.link().openPort();
    }
    Exchange setup(operation_,
                   AddressedToGroup(state.groups,
                                    MakeCommand(Cmd::SetDeviceId, 1, {std::uint8_t(newId)}), group),
                   group, Reach::AnyGroup);
    setup.send();
    operation_.pause(SetupIdRepeatMs);
    setup.send();
    // The frames handed over go out as they were; what follows is not sent.
    if (linkedHere)
        state.mode.goOffline();
    // The 500 ms listen runs after the mode is restored; the result is true only when the exchange
    // was answered.
    operation_.listen(SetupIdAnswerMs);
    return setup.answered();
}

} // namespace sorvane
