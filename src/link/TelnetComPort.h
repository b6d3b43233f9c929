// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The client side of Telnet with COM-port control (RFC 2217): asks the
// server to set its UART to 57600 8N1 without flow control, escapes 0xFF in
// what is sent, and takes Telnet commands out of what is received. No I/O:
// the caller sends what it returns.

#include <QByteArray>
#include <QSet>

namespace sorvane
{

class TelnetComPort
{
public:
    // Sent first on a new connection: the options this client offers and asks for.
    QByteArray start();
    // Data bytes as they go on the connection (0xFF doubled).
    static QByteArray escape(const QByteArray& data);
    // The data bytes in what arrived; answers owed to the server's
    // negotiation are appended to *replies. Commands split across calls
    // are carried over.
    QByteArray receive(const QByteArray& bytes, QByteArray* replies);

private:
    enum class State { Data, Command, Option, Sub, SubCommand };
    void negotiate(std::uint8_t verb, std::uint8_t option, QByteArray* replies);
    static QByteArray portSettings();

    State state_ = State::Data;
    std::uint8_t verb_ = 0;
    QSet<int> offered_; // WILL sent
    QSet<int> asked_;   // DO sent
    QSet<int> refused_; // WONT or DONT sent
    bool settingsSent_ = false;
};

} // namespace sorvane
