// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A port that is a serial device server on the network: "tcp://host:port"
// for a raw TCP socket, "rfc2217://host:port" for Telnet with COM-port
// control, where the program sets the server's own UART.

#include <QString>
#include <optional>

namespace sorvane
{

struct NetworkAddress {
    enum class Mode { Raw, Rfc2217 };
    Mode mode = Mode::Raw;
    QString host;
    quint16 port = 0;

    QString text() const; // "tcp://host:port" or "rfc2217://host:port"
    friend bool operator==(const NetworkAddress&, const NetworkAddress&) = default;
};

// Whether the text starts like a network address (any case), well formed or not.
bool LooksLikeNetworkAddress(const QString& text);
// The address the text names; nothing when it is not a well-formed one
// (a host and a port 1..65535, nothing else).
std::optional<NetworkAddress> ParseNetworkAddress(const QString& text);

} // namespace sorvane
