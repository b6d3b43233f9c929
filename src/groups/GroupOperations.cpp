// SPDX-License-Identifier: GPL-3.0-or-later
#include "groups/GroupOperations.h"

#include "discovery/ConnectSequences.h"
#include "link/PortSettings.h"
#include "link/WaitPumping.h"
#include "session/Addressing.h"
#include "session/Exchange.h"

#include <algorithm>

namespace sorvane
{

namespace
{
constexpr int LampCount = 32;
constexpr int GroupConnectAttempts = 11;
constexpr int SingleConnectAttempts = 10;
constexpr int ReopenWaitMs = 300;
constexpr int ProbeRetries = 2;
// Paid twice after every probe. Together with the wait for one frame, this separates consecutive
// IDs.
constexpr int AfterProbeMs = 3; // twice
constexpr int AfterConnectMs = 150;
constexpr int ClosingConnectMs = 50;
constexpr int EndConnectionMs = 300;
constexpr int SingleDisconnectMs = 400;

// The waits of one presence probe in milliseconds: after the query, the
// pause before asking again, and after asking again.
struct ProbeWaits {
    int afterQuery, pause, afterRetry;
};
// A silent ID is listened to for 5 + 2 × (15 + 15) = 65 ms after the Search button, and for 35 + 2
// × (25 + 15) = 115 ms when going online.
constexpr ProbeWaits SearchButtonWaits{5, 15, 15};
constexpr ProbeWaits GoingOnlineWaits{35, 25, 15};

// Sets the window busy for as long as it lives, however the operation ends.
class BusyWindow
{
public:
    // An empty setBusy is skipped on entry and on exit, so a view without a busy handler needs no
    // special case.
    explicit BusyWindow(const std::function<void(bool)>& setBusy) : setBusy_(setBusy)
    {
        if (setBusy_)
            setBusy_(true);
    }
    ~BusyWindow()
    {
        if (setBusy_)
            setBusy_(false);
    }
    BusyWindow(const BusyWindow&) = delete;
    BusyWindow& operator=(const BusyWindow&) = delete;

private:
    // Only a reference is held. Every use passes view_.setBusy, which belongs to the
    // GroupOperations running the guarded step, so it outlives the guard.
    const std::function<void(bool)>& setBusy_;
};
} // namespace

// The command is built once, and the pause follows every send, the last one included. goOffline
// passes 300, so ending a connection there takes three sends and three 300 ms pauses.
void EndConnection(Operation& operation, int group, int ms)
{
    constexpr int Repeats = 3;
    const CommandPacket end =
        AddressedToGroup(operation.state().groups, ConnectionCommand(ConnectionIndex::End), group);
    for (int i = 0; i < Repeats; ++i) {
        operation.send(end, group);
        operation.pause(ms);
    }
}

GroupOperations::GroupOperations(Session& session, int group, GroupView view, const QObject* owner)
    : session_(session), group_(group), view_(std::move(view)), owner_(owner)
{
}

// owner_ is what GroupWindow::closeEvent hands to the bus's cancel. A window can therefore cancel
// only the operations started for it.
bool GroupOperations::run(const QString& title, const std::function<void(Operation&)>& work)
{
    return session_.bus().run(title, owner_, work);
}

// On failure the text is built from the session's port number and the reason the link filled in.
// Without a portFailed handler the only sign of failure is the false return.
bool GroupOperations::openPort()
{
    QString reason;
    if (session_.link.openPort(&reason))
        return true;
    if (view_.portFailed)
        view_.portFailed(OpenFailureText(session_.state.portNumber, reason));
    return false;
}

// Called before the third and later attempts in goOnline, and before the second and later in
// goOnlineSingle. The first attempts use the port as it is.
void GroupOperations::reopenPort(Operation& operation)
{
    session_.link.closePort();
    operation.pause(ReopenWaitMs);
    session_.link.openPort();
}

// The query is addressed to this group and the given ID with Reach::AnyGroup. Each retry first
// listens for the pause and checks again, so an answer arriving during the pause saves the resend.
bool GroupOperations::probe(Operation& operation, int id, ScanKind kind)
{
    const ProbeWaits& waits = kind == ScanKind::SearchButton ? SearchButtonWaits : GoingOnlineWaits;
    Exchange presence(operation,
                      Addressed(PresenceQuery(std::uint8_t(id)), group_, std::uint8_t(id)), group_,
                      Reach::AnyGroup);
    presence.send();
    operation.listen(waits.afterQuery);
    for (int retry = 0; retry < ProbeRetries && !presence.answered(); ++retry) {
        operation.listen(waits.pause);
        if (presence.answered())
            break;
        presence.send();
        operation.listen(waits.afterRetry);
    }
    return presence.answered();
}

bool GroupOperations::Scan(ScanKind kind)
{
    return Scan(kind, GroupIdRange(group_));
}

bool GroupOperations::Scan(ScanKind kind, IdRange within)
{
    return run(tr("Search"), [&](Operation& operation) {
        const BusyWindow busy(view_.setBusy);
        scan(operation, kind, within);
    });
}

// Members and lamps are cleared before the port is tried, so a port that fails leaves the group
// with no members and every lamp NotAsked.
bool GroupOperations::scan(Operation& operation, ScanKind kind, IdRange within)
{
    auto& state = session_.state;
    auto& slot = state.groups.slot(group_);
    slot.members.clear();
    if (view_.lampsOff)
        view_.lampsOff();
    state.mode.goOnline();
    if (!openPort()) {
        operation.progress(0);
        return false;
    }

    // IDs are clipped to the overlap of the group's range and within. j is the position of the ID
    // within the whole range, counted from 1. It picks the lamp and drives the progress bar.
    const IdRange range = GroupIdRange(group_);
    const int span = range.high - range.low;
    const int first = std::max<int>(range.low, within.low);
    const int last = std::min<int>(range.high, within.high);
    for (int id = first, j = first - range.low + 1; id <= last; ++id, ++j) {
        // Going online over a range wider than 5 reports progress as a share of the span: with
        // span 31, j = 16 gives 1600 / 31 = 51. Otherwise each position adds 3, so j = 10 gives
        // 30.
        const bool fine = kind == ScanKind::GoingOnline && span > 5;
        operation.progress(fine ? j * 100 / span : j * 3);
        if (probe(operation, id, kind)) {
            // Lamps exist only for positions 1..32. An ID past that can still answer and become a
            // member, but it lights nothing.
            if (j <= LampCount && view_.lampOn)
                view_.lampOn(j);
            slot.members.push_back(static_cast<std::uint8_t>(id));
        }
        // One frame, then 3 + 3 ms, before the next ID is probed.
        operation.waitForFrames(1);
        operation.pause(AfterProbeMs);
        operation.pause(AfterProbeMs);
    }
    operation.progress(0);
    // When within misses the range, nothing was asked, so finished is not called, yet the port
    // opened and scan still returns true.
    if (view_.finished && first <= last)
        view_.finished({{std::uint8_t(first), std::uint8_t(last)}, slot.members});
    return true;
}

bool GroupOperations::GoOnline()
{
    return run(tr("Online"), [this](Operation& operation) { goOnline(operation); });
}

// A window already online is first taken offline within this same operation, then scanned afresh.
void GroupOperations::goOnline(Operation& operation)
{
    auto& state = session_.state;
    auto& slot = state.groups.slot(group_);
    if (slot.windowOnline == FlagOn)
        goOffline(operation);
    const BusyWindow busy(view_.setBusy);
    // A failed port ends the step here. scan has already passed the message to portFailed and
    // reset the progress.
    if (!scan(operation, ScanKind::GoingOnline, GroupIdRange(group_)))
        return;
    // windowOnline records that some member answered. slot.online is set even when none did, so
    // the connect command below still goes out.
    slot.windowOnline = slot.members.empty() ? 0 : FlagOn;

    slot.online = FlagOn;
    state.mode.goOnline();
    if (!openPort())
        return;
    // The first member, or device 0 when none answered.
    const CommandPacket connect =
        AddressedToGroup(state.groups, ConnectionCommand(ConnectionIndex::Connect), group_);
    operation.send(connect, group_);
    operation.pause(AfterConnectMs);

    // The settings are awaited only when a member answered. There are up to 11 attempts, with
    // progress at 0, 10, …, 100, and the loop stops at the first attempt GroupConnectAttempt
    // reports as arrived.
    if (slot.windowOnline == FlagOn) {
        ConnectSequences sequences(operation);
        bool arrived = false;
        for (int attempt = 0; attempt < GroupConnectAttempts && !arrived; ++attempt) {
            if (attempt >= 2)
                reopenPort(operation);
            operation.progress(attempt * 10);
            PumpMessages();
            PumpMessages();
            arrived = sequences.GroupConnectAttempt(group_);
        }
    }

    // These three connect commands, 50 ms apart, go out whether or not the settings arrived and
    // whether or not anyone answered.
    for (int i = 0; i < 3; ++i) {
        operation.send(connect, group_);
        operation.pause(ClosingConnectMs);
    }
    operation.progress(0);
}

bool GroupOperations::GoOffline()
{
    return run(tr("Offline"), [this](Operation& operation) { goOffline(operation); });
}

// The lamps go dark and slot.online clears even when the port does not open. The busy state ends
// with the inner block, before windowOnline is cleared.
void GroupOperations::goOffline(Operation& operation)
{
    auto& state = session_.state;
    auto& slot = state.groups.slot(group_);
    if (view_.lampsOff)
        view_.lampsOff();
    {
        const BusyWindow busy(view_.setBusy);
        state.mode.goOnline();
        if (openPort())
            EndConnection(operation, group_, EndConnectionMs);
        slot.online = 0;
    }
    slot.windowOnline = 0;
}

bool GroupOperations::GoOnlineSingle()
{
    return run(tr("Online"), [this](Operation& operation) { goOnlineSingle(operation); });
}

// A connected link is first taken offline inside this same operation before the new connect.
void GroupOperations::goOnlineSingle(Operation& operation)
{
    auto& state = session_.state;
    auto& slot = state.groups.slot(SingleDeviceGroup);
    if (state.mode.connected())
        goOfflineSingle(operation);
    const BusyWindow busy(view_.setBusy);
    if (!openPort())
        return;
    state.connectId = slot.deviceIdBox;
    slot.online = FlagOn;
    // The panels come back however the attempts end.
    struct PanelsDisabled {
        const GroupView& view;
        // Declared after busy, so this guard is destroyed first: the panels are enabled again
        // before the busy state ends.
        explicit PanelsDisabled(const GroupView& v) : view(v)
        {
            if (view.setPanelsEnabled)
                view.setPanelsEnabled(false);
        }
        ~PanelsDisabled()
        {
            if (view.setPanelsEnabled)
                view.setPanelsEnabled(true);
        }
    } panels(view_);

    ConnectSequences sequences(operation);
    bool arrived = false;
    // The attempts are counted 1..10, so progress runs 10..100, and the port is reopened from the
    // second attempt on. The ID is taken from the box again at each attempt. A failed attempt
    // disables transmit before the next connectLink.
    for (int attempt = 1; attempt <= SingleConnectAttempts && !arrived; ++attempt) {
        state.connectId = slot.deviceIdBox;
        if (attempt >= 2)
            reopenPort(operation);
        operation.progress(attempt * 10);
        PumpMessages();
        state.mode.connectLink();
        arrived = sequences.ConnectAttempt();
        if (!arrived)
            state.mode.disableTransmit();
    }
    operation.progress(100);

    // On success the online LED goes to 100 and windowOnline is set. Otherwise the LED goes to 0,
    // two disconnect commands go out 400 ms apart, and the link is disconnected.
    if (arrived) {
        state.mode.goOnline();
        if (session_.hooks.setOnlineLed)
            session_.hooks.setOnlineLed(100);
        slot.windowOnline = FlagOn;
    } else {
        if (session_.hooks.setOnlineLed)
            session_.hooks.setOnlineLed(0);
        const CommandPacket disconnect = AddressedToGroup(
            state.groups, ConnectionCommand(ConnectionIndex::Disconnect), SingleDeviceGroup);
        operation.send(disconnect, SingleDeviceGroup);
        operation.pause(SingleDisconnectMs);
        operation.send(disconnect, SingleDeviceGroup);
        state.mode.disconnectLink();
        slot.windowOnline = 0;
    }
    operation.progress(0);
    // The outcome asks exactly one ID, the connect ID. It lists that ID as answered only when the
    // settings arrived.
    if (view_.finished) {
        const auto id = std::uint8_t(state.connectId);
        view_.finished({{id, id}, arrived ? std::vector<std::uint8_t>{id} : std::vector<std::uint8_t>{}});
    }
}

bool GroupOperations::GoOfflineSingle()
{
    return run(tr("Offline"), [this](Operation& operation) { goOfflineSingle(operation); });
}

// current is switched to the single-device group before DisconnectDevice runs. slot.online clears
// even when the port fails, and windowOnline clears after the busy state ends.
void GroupOperations::goOfflineSingle(Operation& operation)
{
    auto& state = session_.state;
    {
        const BusyWindow busy(view_.setBusy);
        if (openPort()) {
            state.groups.current = SingleDeviceGroup;
            ConnectSequences(operation).DisconnectDevice(SingleDeviceGroup);
        }
        state.groups.slot(SingleDeviceGroup).online = 0;
    }
    state.groups.slot(SingleDeviceGroup).windowOnline = 0;
}

} // namespace sorvane
