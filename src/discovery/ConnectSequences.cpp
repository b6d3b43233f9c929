#include "discovery/ConnectSequences.h"

#include "link/WaitPumping.h"
#include "programs/ProgramTransfer.h"

#include <cmath>

namespace sorvane
{

namespace
{
// The thirty 1 ms polls after a connect command, taken as one wait.
constexpr int ReplyPollMs = 30;
const char* const DisconnectText = QT_TRANSLATE_NOOP("StatusText", "   %1: Disconnect");
} // namespace

int ArrayGainPositionFromStatus(std::uint8_t wholeDb, std::uint8_t hundredths)
{
    const int value = static_cast<int>(std::lround(10.0 * (wholeDb + hundredths / 100.0)));
    return 700 - value;
}

void ConnectSequences::afterStatusReply(int group)
{
    auto& state = session_.state;
    const auto& status = state.replies.entry(StatusSlot);
    if (session_.hooks.setArrayGainPosition)
        session_.hooks.setArrayGainPosition(
            group, ArrayGainPositionFromStatus(status.byte(11), status.byte(12)));
    state.currentProgram = status.byte(1);
    state.transmitEnabled = FlagOn;
    PumpMessages();
    ProgramTransfer(session_, group).readIntoReadImage(WorkingSettings);
}

void ConnectSequences::ConnectAttempt()
{
    auto& state = session_.state;
    state.replies.responderId = 0;
    if (state.link.linkConnected != 1)
        return;
    const int id = state.connectId;
    state.packet.DeviceId = static_cast<std::uint8_t>(id);
    SetConnectionCommand(state.packet, ConnectionIndex::Connect);
    state.transmitEnabled = FlagOn;
    state.replies.entry(StatusSlot).count = 0; // only this attempt's status counts
    session_.link.SendCommandToGroup(SingleDeviceGroup);
    WaitPumping(150);
    session_.link.setStatus(QStringLiteral("   %1").arg(id));
    session_.wait(ReplyPollMs);
    state.transmitEnabled = FlagOn;
    if (state.replies.responderId == id && state.replies.entry(StatusSlot).complete())
        afterStatusReply(SingleDeviceGroup);
}

void ConnectSequences::GroupConnectAttempt(int group)
{
    auto& state = session_.state;
    state.replies.responderId = 0;
    if (state.link.linkConnected != 1)
        return;
    SetConnectionCommand(state.packet, ConnectionIndex::Connect);
    state.transmitEnabled = FlagOn;
    state.replies.entry(StatusSlot).count = 0; // only this attempt's status counts
    session_.link.SendCommandToGroup(group);
    WaitPumping(30);
    WaitPumping(30);
    session_.link.setStatus(QStringLiteral("   %1").arg(state.packet.DeviceId));
    session_.waitForFrames(1);
    session_.wait(ReplyPollMs);
    state.transmitEnabled = FlagOn;
    if (state.replies.responderId == state.packet.DeviceId &&
        state.replies.entry(StatusSlot).complete()) {
        state.link.linkConnected = 1;
        afterStatusReply(group);
    }
}

void ConnectSequences::DisconnectDevice()
{
    auto& state = session_.state;
    if (session_.hooks.setOnlineLed)
        session_.hooks.setOnlineLed(0);
    if (state.link.linkConnected != 1)
        return;

    const int group = state.groups.current;
    auto& p = state.packet;
    if (group == SingleDeviceGroup)
        p.DeviceId = static_cast<std::uint8_t>(state.groups.slot(SingleDeviceGroup).deviceIdBox);
    SetConnectionCommand(p, ConnectionIndex::Disconnect);
    session_.link.SendCommandToGroup(group);
    WaitPumping(300);
    session_.link.SendCommandToGroup(group);
    WaitPumping(300);
    session_.link.SendCommandToGroup(group);
    state.replies.responderId = 0;
    for (int i = 0; i < 3; ++i)
        PumpMessages();
    if (state.transmitEnabled == FlagOn) {
        for (int i = 1; i <= 10; ++i) {
            session_.progress(10 * i);
            WaitPumping(100);
        }
    }
    state.transmitEnabled = 0;
    session_.link.setStatus(session_.link.statusText(DisconnectText).arg(state.connectId));
    session_.progress(0);
    session_.disconnectLinkAfterFrames();
    if (session_.hooks.setOnlineLed)
        session_.hooks.setOnlineLed(0);
}

bool ConnectSequences::SetupDeviceId(int newId)
{
    auto& state = session_.state;
    state.replies.responderId = 0;
    const bool connectedHere = state.link.linkConnected == 0;
    if (connectedHere) {
        state.link.linkConnected = 1;
        state.transmitEnabled = FlagOn;
        session_.link.openPort();
    }
    auto& p = state.packet;
    p.Command = Cmd::SetDeviceId;
    p.Index = 1;
    p.setData({static_cast<std::uint8_t>(newId)});
    const int group = state.groups.current;
    session_.link.SendCommandToGroup(group);
    WaitPumping(200);
    session_.link.SendCommandToGroup(group);
    if (connectedHere) {
        session_.disconnectLinkAfterFrames();
        state.transmitEnabled = 0;
    }
    session_.wait(500);
    return state.replies.responderId == newId;
}

} // namespace sorvane
