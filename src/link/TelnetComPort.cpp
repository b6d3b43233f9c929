// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/TelnetComPort.h"

#include <array>

namespace sorvane
{

namespace
{
// Telnet command codes; IAC (255) introduces every command.
constexpr std::uint8_t Iac = 255;
constexpr std::uint8_t Dont = 254;
constexpr std::uint8_t Do = 253;
constexpr std::uint8_t Wont = 252;
constexpr std::uint8_t Will = 251;
constexpr std::uint8_t Sb = 250;
constexpr std::uint8_t Se = 240;

constexpr std::uint8_t Binary = 0;
constexpr std::uint8_t SuppressGoAhead = 3;
// COM-PORT-OPTION, through which the server's serial settings are set.
constexpr std::uint8_t ComPort = 44;

// COM-PORT-OPTION commands, client to server, and their values.
constexpr std::uint8_t SetBaudRate = 1;
constexpr std::uint8_t SetDataSize = 2;
constexpr std::uint8_t SetParity = 3;
constexpr std::uint8_t SetStopSize = 4;
constexpr std::uint8_t SetControl = 5;
constexpr std::uint8_t ParityNone = 1;
constexpr std::uint8_t OneStopBit = 1;
constexpr std::uint8_t NoFlowControl = 1;
// Sent as four bytes, most significant first: 57600 is 0x0000E100, so 00 00 E1 00.
constexpr std::uint32_t Baud = 57600;

QByteArray Command(std::uint8_t verb, std::uint8_t option)
{
    // One negotiation command: IAC, the verb, then the option.
    const char bytes[] = {char(Iac), char(verb), char(option)};
    return QByteArray(bytes, 3);
}

QByteArray Sub(std::uint8_t command, const QByteArray& value)
{
    QByteArray sub;
    sub.append(char(Iac)).append(char(Sb)).append(char(ComPort)).append(char(command));
    // The value is escaped so an 0xFF inside it is not read as IAC; the closing IAC SE stays
    // unescaped.
    sub.append(TelnetComPort::escape(value));
    sub.append(char(Iac)).append(char(Se));
    return sub;
}
} // namespace

// Each 0xFF is doubled, as Telnet data requires; for example, 01 FF becomes 01 FF FF.
QByteArray TelnetComPort::escape(const QByteArray& data)
{
    QByteArray out;
    out.reserve(data.size());
    for (char byte : data) {
        out.append(byte);
        if (std::uint8_t(byte) == Iac)
            out.append(byte);
    }
    return out;
}

QByteArray TelnetComPort::portSettings()
{
    const char baud[] = {char(Baud >> 24), char(Baud >> 16), char(Baud >> 8), char(Baud)};
    return Sub(SetBaudRate, QByteArray(baud, 4)) + Sub(SetDataSize, QByteArray(1, char(8))) +
           Sub(SetParity, QByteArray(1, char(ParityNone))) +
           Sub(SetStopSize, QByteArray(1, char(OneStopBit))) +
           Sub(SetControl, QByteArray(1, char(NoFlowControl)));
}

QByteArray TelnetComPort::start()
{
    // Eight-bit data both ways, no go-aheads, and COM-port control.
    offered_ = {ComPort, Binary};
    asked_ = {Binary, SuppressGoAhead};
    return Command(Will, ComPort) + Command(Will, Binary) + Command(Do, Binary) +
           Command(Do, SuppressGoAhead);
}

QByteArray TelnetComPort::receive(const QByteArray& bytes, QByteArray* replies)
{
    // state_ carries over between calls, so a command split across two reads still parses. Only
    // data bytes are returned; answers go to replies.
    QByteArray data;
    data.reserve(bytes.size());
    for (char c : bytes) {
        const auto byte = std::uint8_t(c);
        switch (state_) {
        case State::Data:
            if (byte == Iac)
                state_ = State::Command;
            else
                data.append(c);
            break;
        case State::Command:
            if (byte == Iac) {
                // IAC IAC in the stream stands for one data byte 0xFF.
                data.append(c); // an escaped 0xFF
                state_ = State::Data;
            } else if (byte == Will || byte == Wont || byte == Do || byte == Dont) {
                verb_ = byte;
                state_ = State::Option;
            } else {
                // Any other command is one byte long and ends here; SB starts a subnegotiation
                // that is skipped.
                state_ = byte == Sb ? State::Sub : State::Data; // NOP, GA and the like
            }
            break;
        case State::Option:
            negotiate(verb_, byte, replies);
            state_ = State::Data;
            break;
        case State::Sub: // the server's answers to the settings: nothing to act on
            if (byte == Iac)
                state_ = State::SubCommand;
            break;
        case State::SubCommand:
            // Only IAC SE ends a subnegotiation; IAC followed by anything else returns to
            // skipping.
            state_ = byte == Se ? State::Data : State::Sub;
            break;
        }
    }
    return data;
}

void TelnetComPort::negotiate(std::uint8_t verb, std::uint8_t option, QByteArray* replies)
{
    QByteArray answer;
    if (verb == Do) {
        if (option == ComPort || option == Binary) {
            if (!offered_.contains(option)) {
                offered_.insert(option);
                answer = Command(Will, option);
            }
            // The port settings go out once, on the first DO COM-PORT, even though start already
            // offered WILL.
            if (option == ComPort && !settingsSent_) {
                settingsSent_ = true;
                answer += portSettings();
            }
        } else if (!refused_.contains(option)) {
            refused_.insert(option);
            answer = Command(Wont, option);
        }
    } else if (verb == Will) {
        if (option == Binary || option == SuppressGoAhead) {
            if (!asked_.contains(option)) {
                asked_.insert(option);
                answer = Command(Do, option);
            }
        } else if (!refused_.contains(option + 256)) {
            refused_.insert(option + 256);
            answer = Command(Dont, option);
        }
    }
    // WONT and DONT need no answer: what they turn off was never relied on.
    if (replies)
        replies->append(answer);
}

} // namespace sorvane
