// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/OscServer.h"

#include "groups/GroupOperations.h"
#include "remote/OscProtocol.h"
#include "remote/RemoteHub.h"
#include "remote/RemoteSnapshot.h"
#include "session/Session.h"

#include <QNetworkDatagram>
#include <lo/lo_lowlevel.h>
#include <memory>

namespace sorvane
{

namespace
{
constexpr char DoneAddress[] = "/sorvane/done";
constexpr char ErrorAddress[] = "/sorvane/error";
constexpr char LevelsAddress[] = "/sorvane/levels";

// The group's channel levels in dB and mutes; group 10 adds the meters
// (0..8) and the temperature the level display last read.
QByteArray LevelsPacket(const AppState& state, int group)
{
    const std::unique_ptr<std::remove_pointer_t<lo_message>, void (*)(lo_message)> message(
        lo_message_new(), lo_message_free);
    // Layout: the group as int32, then for each remote channel its level in dB as a float and its
    // mute as int32 1 or 0. The single-device group then adds four int32 readings.
    lo_message_add_int32(message.get(), group);
    const GroupParams& params = state.params.group(group);
    for (int channel = 1; channel <= RemoteChannelCount; ++channel) {
        const ChannelLevel& level = params.levels[std::size_t(channel - 1)];
        // Levels are held in tenths of a dB, so -32 is sent as -3.2.
        lo_message_add_float(message.get(), float(level.level / 10.0));
        lo_message_add_int32(message.get(), level.mute != 0 ? 1 : 0);
    }
    if (group == SingleDeviceGroup) {
        const LevelReadings& meters = state.levels;
        for (const int value : {meters.input, meters.high, meters.low, meters.temperature})
            lo_message_add_int32(message.get(), value);
    }
    std::size_t size = lo_message_length(message.get(), LevelsAddress);
    QByteArray bytes(qsizetype(size), '\0');
    lo_message_serialise(message.get(), LevelsAddress, bytes.data(), &size);
    return bytes;
}
} // namespace

OscServer::OscServer(Session& session, RemoteHub& hub, QObject* parent)
    : QObject(parent), session_(session), hub_(hub)
{
    // Each datagram is handled on the event loop as readyRead fires.
    connect(&socket_, &QUdpSocket::readyRead, this, &OscServer::readPending);
}

OscServer::~OscServer()
{
    stop();
}

bool OscServer::start(const QHostAddress& address, quint16 port, QString* reason)
{
    // When already listening, the new address and port are ignored and the old binding is kept.
    if (running())
        return true;
    if (!socket_.bind(address, port)) {
        if (reason)
            *reason = socket_.errorString();
        return false;
    }
    // Reply ports named in an earlier run are forgotten. keepEditorsRunning(true) here is undone
    // by stop.
    replyPorts_.clear();
    hub_.keepEditorsRunning(true);
    emit runningChanged(true);
    return true;
}

void OscServer::stop()
{
    if (!running())
        return;
    socket_.close();
    hub_.keepEditorsRunning(false);
    emit runningChanged(false);
}

// Bound is the only state counted as running, so a closed or failed socket reports false and port
// 0.
bool OscServer::running() const
{
    return socket_.state() == QAbstractSocket::BoundState;
}

quint16 OscServer::port() const
{
    // When started with port 0, this gives the port the system picked.
    return running() ? socket_.localPort() : 0;
}

void OscServer::readPending()
{
    while (socket_.hasPendingDatagrams()) {
        // Reading one byte past OscMessageLimit lets ParseOscMessage tell a datagram at the limit
        // from a longer one, which arrives truncated.
        const QNetworkDatagram datagram = socket_.receiveDatagram(OscMessageLimit + 1);
        if (!datagram.isValid())
            break;
        receive(datagram.data(), datagram.senderAddress(), quint16(datagram.senderPort()));
    }
}

void OscServer::answer(const QByteArray& datagram, const QHostAddress& from, quint16 fromPort)
{
    // A host that sent replyto with a nonzero port gets every answer there. Otherwise, including
    // after replyto 0, the answer goes to the source port.
    const quint16 named = replyPorts_.value(from.toString(), 0);
    const quint16 port = named != 0 ? named : fromPort;
    // The replied signal fires even when the socket is not bound, so receive can be driven without
    // a network.
    if (running())
        socket_.writeDatagram(datagram, from, port);
    emit replied(datagram, from, port);
}

void OscServer::receive(const QByteArray& datagram, const QHostAddress& from, quint16 fromPort)
{
    const OscMessage message = ParseOscMessage(datagram);
    const auto fail = [&](const QString& text) {
        answer(OscStringsPacket(ErrorAddress, {message.address, text}), from, fromPort);
    };
    if (!message.ok()) {
        fail(message.error);
        return;
    }
    // replyto is handled before the group check because its group is 0.
    if (const auto* replyTo = std::get_if<OscReplyToRequest>(&message.request)) {
        const QString host = from.toString();
        if (!replyPorts_.contains(host) && replyPorts_.size() >= ReplyPortHosts)
            replyPorts_.clear(); // a flood of hosts forgets the old ones, never grows
        // The entry is set before answering, so the acknowledgement of replyto already goes to the
        // newly named port.
        replyPorts_[host] = quint16(replyTo->port);
        answer(OscStringsPacket(DoneAddress, {message.address}), from, fromPort);
        return;
    }
    const int group = OscRequestGroup(message.request);
    // Every remaining request needs an open group. A levels request is then answered without
    // changing anything.
    if (!GroupIsOpen(session_.state, group)) {
        fail(tr("The group is not open"));
        return;
    }
    if (const auto* levels = std::get_if<OscLevelsRequest>(&message.request)) {
        answer(LevelsPacket(session_.state, levels->group), from, fromPort);
        return;
    }
    QString refusal;
    // An empty refusal means done. The levels and replyto cases have already returned, so one of
    // these three branches runs.
    if (const auto* set = std::get_if<SetRequest>(&message.request))
        refusal = hub_.applyChange(*set);
    else if (const auto* recall = std::get_if<RecallRequest>(&message.request))
        refusal = hub_.recallProgram(*recall);
    else if (const auto* online = std::get_if<OscOnlineRequest>(&message.request))
        refusal = goOnlineOrOffline(online->group, online->online);
    if (!refusal.isEmpty()) {
        fail(refusal);
        return;
    }
    answer(OscStringsPacket(DoneAddress, {message.address}), from, fromPort);
    hub_.watchTick(); // the pages see it now
}

QString OscServer::goOnlineOrOffline(int group, bool online)
{
    // Refused while the bus is busy, naming the operation that runs.
    if (session_.bus().busy())
        return tr("Busy: %1").arg(session_.bus().runningTitle());
    // Nothing to do when the group already is where it is asked to be.
    if (GroupIsOnline(session_.state, group) == online)
        return {};
    GroupOperations operations(session_, group, GroupView{}, this);
    // The single-device group uses its own Online and Offline procedures.
    const bool single = group == SingleDeviceGroup;
    if (online && single)
        operations.GoOnlineSingle();
    else if (online)
        operations.GoOnline();
    else if (single)
        operations.GoOfflineSingle();
    else
        operations.GoOffline();
    // Success is judged by the group's state afterwards, since the operation calls return nothing
    // here.
    if (GroupIsOnline(session_.state, group) != online)
        return online ? tr("No device answered") : tr("The group is still online");
    return {};
}

} // namespace sorvane
