// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The OSC show-control messages: one datagram read into a typed request, or
// an error text when it is not OSC, names no known address, has arguments of
// the wrong number or kind, or a value outside what the windows allow. Level
// and mute changes and recalls become the web remote's own requests, so both
// remotes apply them the same way.

#include "remote/RemoteProtocol.h"

#include <QByteArray>
#include <QString>
#include <variant>

namespace sorvane
{

// Larger datagrams are refused unread.
inline constexpr qsizetype OscMessageLimit = 1024;

// Online (true) or Offline, as the group window's buttons.
struct OscOnlineRequest {
    int group = 1;
    bool online = true;
};

// The group's channel levels and mutes (and group 10's meters) for the sender.
struct OscLevelsRequest {
    int group = 1;
};

// Where the answers to this sender's host go: `port` on that host, or 0 for
// the port each message came from.
struct OscReplyToRequest {
    int port = 0;
};

using OscRequest =
    std::variant<SetRequest, RecallRequest, OscOnlineRequest, OscLevelsRequest, OscReplyToRequest>;

struct OscMessage {
    QString address;      // the message's address, when it could be read
    OscRequest request{}; // valid when error is empty
    QString error;        // why the message was refused

    bool ok() const { return error.isEmpty(); }
};

OscMessage ParseOscMessage(const QByteArray& datagram);

// The group a request is about; 0 for none.
int OscRequestGroup(const OscRequest& request);

// A reply datagram with string arguments only: errors and acknowledgements.
QByteArray OscStringsPacket(const char* address, const QStringList& arguments);

} // namespace sorvane
