#include "groups/GroupOperations.h"

#include "discovery/ConnectSequences.h"
#include "link/PortSettings.h"
#include "link/WaitPumping.h"
#include "session/Addressing.h"

#include <algorithm>

namespace sorvane
{

namespace
{
constexpr int LampCount = 32;
constexpr int GroupConnectAttempts = 11;
constexpr int SingleConnectAttempts = 10;
constexpr int ReopenWaitMs = 300;
constexpr int ConnectReplySlots = 20; // cleared before each connect attempt
constexpr int ProbeRetries = 2;

// The waits of one presence probe in milliseconds, each counted from when the
// frames sent have left: after the query, the pause before asking again, and
// after asking again.
struct ProbeWaits {
    int afterQuery, pause, afterRetry;
};
constexpr ProbeWaits SearchButtonWaits{5, 15, 15};
constexpr ProbeWaits GoingOnlineWaits{35, 25, 15};

bool SettingsArrived(const AppState& state)
{
    return state.replies.entry(ProgramBlockCount).complete();
}
} // namespace

GroupOperations::GroupOperations(Session& session, int group, GroupView view)
    : session_(session), group_(group), view_(std::move(view))
{
}

void GroupOperations::setBusy(bool busy) const
{
    if (view_.setBusy)
        view_.setBusy(busy);
}

bool GroupOperations::openPort()
{
    QString reason;
    if (session_.link.openPort(&reason))
        return true;
    if (view_.portFailed)
        view_.portFailed(OpenFailureText(session_.state.portNumber, reason));
    return false;
}

void GroupOperations::send()
{
    session_.link.SendCommandToGroup(group_);
}

void GroupOperations::setConnectPacket(std::uint8_t index)
{
    SetConnectionCommand(session_.state.packet, index);
}

void GroupOperations::probe(int id, ScanKind kind)
{
    auto& state = session_.state;
    auto answered = [&state, id] { return state.replies.responderId == id; };
    const ProbeWaits& waits = kind == ScanKind::SearchButton ? SearchButtonWaits : GoingOnlineWaits;

    state.replies.responderId = 0;
    SetPresenceQuery(state.packet, static_cast<std::uint8_t>(id));
    send();
    session_.wait(waits.afterQuery);
    for (int retry = 0; retry < ProbeRetries && !answered(); ++retry) {
        // Asking again clears the responder ID: an answer that came during
        // the pause must count before that.
        session_.wait(waits.pause);
        if (answered())
            break;
        send();
        session_.wait(waits.afterRetry);
    }
}

bool GroupOperations::Scan(ScanKind kind)
{
    return Scan(kind, GroupIdRange(group_));
}

bool GroupOperations::Scan(ScanKind kind, IdRange within)
{
    auto& state = session_.state;
    auto& groups = state.groups;
    auto& slot = groups.slot(group_);
    slot.members.clear();
    groups.listAddressMode = 0;
    const auto savedSub1 = state.packet.SubAddress1;
    const auto savedSub2 = state.packet.SubAddress2;
    const int savedOnline = slot.online;
    AddressCurrentGroup(state, group_);
    slot.online = FlagOn;
    if (view_.lampsOff)
        view_.lampsOff();
    state.link.linkConnected = 1;
    state.transmitEnabled = FlagOn;

    const bool opened = openPort();
    if (opened) {
        const IdRange range = GroupIdRange(group_);
        const int span = range.high - range.low;
        const int first = std::max<int>(range.low, within.low);
        const int last = std::min<int>(range.high, within.high);
        for (int id = first, j = first - range.low + 1; id <= last; ++id, ++j) {
            const bool fine = kind == ScanKind::GoingOnline && span > 5;
            session_.progress(fine ? j * 100 / span : j * 3);
            probe(id, kind);
            if (state.replies.responderId == id) {
                if (j <= LampCount && view_.lampOn)
                    view_.lampOn(j);
                slot.members.push_back(static_cast<std::uint8_t>(id));
            }
            session_.waitForFrames(1);
            WaitPumping(3);
            WaitPumping(3);
        }
    }
    session_.progress(0);
    state.packet.SubAddress1 = savedSub1;
    state.packet.SubAddress2 = savedSub2;
    slot.online = savedOnline;
    groups.listAddressMode = FlagOn;
    return opened;
}

void GroupOperations::GoOnline()
{
    auto& state = session_.state;
    auto& slot = state.groups.slot(group_);
    if (slot.windowOnline == FlagOn)
        GoOffline();
    state.groups.listAddressMode = FlagOn;
    setBusy(true);
    if (!Scan(ScanKind::GoingOnline)) {
        setBusy(false);
        return;
    }
    slot.windowOnline = slot.members.empty() ? 0 : FlagOn;

    slot.online = FlagOn;
    state.link.linkConnected = 1;
    state.transmitEnabled = FlagOn;
    if (!openPort()) {
        setBusy(false);
        return;
    }
    state.replies.responderId = 0;
    setConnectPacket(ConnectionIndex::Connect);
    send();
    WaitPumping(150);

    if (slot.windowOnline == FlagOn) {
        // The blocks of an earlier read must not pass for this one.
        state.replies.clearCounts(1, ConnectReplySlots);
        ConnectSequences connect(session_);
        for (int attempt = 0; attempt < GroupConnectAttempts && !SettingsArrived(state);
             ++attempt) {
            state.replies.clearCounts(1, ConnectReplySlots);
            if (attempt >= 2)
                session_.link.reopenPort(ReopenWaitMs);
            session_.progress(attempt * 10);
            PumpMessages();
            PumpMessages();
            state.replies.responderId = 0;
            connect.GroupConnectAttempt(group_);
        }
    }

    setConnectPacket(ConnectionIndex::Connect);
    for (int i = 0; i < 3; ++i) {
        send();
        WaitPumping(50);
    }
    setBusy(false);
    session_.progress(0);
}

void GroupOperations::GoOffline()
{
    auto& state = session_.state;
    auto& slot = state.groups.slot(group_);
    if (view_.lampsOff)
        view_.lampsOff();
    state.groups.listAddressMode = FlagOn;
    setBusy(true);
    state.link.linkConnected = 1;
    state.transmitEnabled = FlagOn;
    if (openPort()) {
        state.replies.responderId = 0;
        setConnectPacket(ConnectionIndex::End);
        for (int i = 0; i < 3; ++i) {
            send();
            WaitPumping(300);
        }
    }
    slot.online = 0;
    setBusy(false);
    slot.windowOnline = 0;
}

void GroupOperations::GoOnlineSingle()
{
    auto& state = session_.state;
    auto& slot = state.groups.slot(SingleDeviceGroup);
    state.groups.listAddressMode = FlagOn;
    if (state.link.linkConnected == 1)
        GoOfflineSingle();
    setBusy(true);
    if (!openPort()) {
        setBusy(false);
        return;
    }
    state.connectId = slot.deviceIdBox;
    slot.online = FlagOn;
    state.replies.clearEntries(1, ReplySlotCount - 1);
    if (view_.setPanelsEnabled)
        view_.setPanelsEnabled(false);

    ConnectSequences connect(session_);
    for (int attempt = 1; attempt <= SingleConnectAttempts; ++attempt) {
        state.connectId = slot.deviceIdBox;
        if (attempt >= 2)
            session_.link.reopenPort(ReopenWaitMs);
        session_.progress(attempt * 10);
        PumpMessages();
        state.replies.responderId = 0;
        state.link.linkConnected = 1;
        connect.ConnectAttempt();
        state.transmitEnabled = SettingsArrived(state) ? FlagOn : 0;
        if (state.transmitEnabled == FlagOn)
            break;
    }
    session_.progress(100);

    if (state.transmitEnabled == FlagOn) {
        state.link.linkConnected = 1;
        if (session_.hooks.setOnlineLed)
            session_.hooks.setOnlineLed(100);
        slot.windowOnline = FlagOn;
    } else {
        if (session_.hooks.setOnlineLed)
            session_.hooks.setOnlineLed(0);
        setConnectPacket(ConnectionIndex::Disconnect);
        send();
        WaitPumping(400);
        send();
        session_.disconnectLinkAfterFrames();
        slot.windowOnline = 0;
    }
    session_.progress(0);
    if (view_.setPanelsEnabled)
        view_.setPanelsEnabled(true);
    setBusy(false);
}

void GroupOperations::GoOfflineSingle()
{
    auto& state = session_.state;
    state.groups.listAddressMode = FlagOn;
    setBusy(true);
    if (openPort()) {
        state.groups.current = SingleDeviceGroup;
        ConnectSequences(session_).DisconnectDevice();
    }
    state.groups.slot(SingleDeviceGroup).online = 0;
    setBusy(false);
    state.groups.slot(SingleDeviceGroup).windowOnline = 0;
}

} // namespace sorvane
