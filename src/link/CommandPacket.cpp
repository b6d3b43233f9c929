// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/CommandPacket.h"

#include <algorithm>

namespace sorvane
{

namespace
{
// These bytes are written before and after each packet by FrameOf.
constexpr char LeadIn[] = {0x41, 0x52, 0x60};
constexpr char Trailer[] = {char(0xA8), char(0xB9), char(0xC0)};
// The Command byte comes after DeviceId, SubAddress1 and SubAddress2 in a standard packet.
constexpr int CommandOffset = 3;
constexpr std::uint8_t PresenceData = 110;
} // namespace

void CommandPacket::setData(std::initializer_list<std::uint8_t> bytes)
{
    setData(std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
}

void CommandPacket::setData(std::span<const std::uint8_t> bytes)
{
    // Input longer than MaxDataLength is cut short: 100 bytes give Length 92. Zeroing Data first
    // clears bytes left from earlier data, so two packets with the same bytes compare equal.
    const auto count = std::min<std::size_t>(bytes.size(), MaxDataLength);
    Data.fill(0);
    std::copy_n(bytes.begin(), count, Data.begin());
    Length = static_cast<std::uint8_t>(count);
}

std::uint8_t CommandPacket::dataByte(int n) const
{
    // n is 1-based, so n == 0, a negative n or n > Length gives 0 instead of reading outside the
    // data.
    return n >= 1 && n <= Length ? Data[static_cast<std::size_t>(n - 1)] : 0;
}

CommandPacket MakeCommand(std::uint8_t command, std::uint8_t index,
                          std::span<const std::uint8_t> data)
{
    // The address fields stay 0 and Type stays empty, so the sender uses the carried-over Type.
    CommandPacket packet;
    packet.Command = command;
    packet.Index = index;
    packet.setData(data);
    return packet;
}

CommandPacket MakeCommand(std::uint8_t command, std::uint8_t index,
                          std::initializer_list<std::uint8_t> data)
{
    return MakeCommand(command, index, std::span<const std::uint8_t>(data.begin(), data.size()));
}

CommandPacket ConnectionCommand(std::uint8_t index)
{
    return MakeCommand(Cmd::Connection, index, {0});
}

CommandPacket PresenceQuery(std::uint8_t deviceId)
{
    CommandPacket packet = MakeCommand(Cmd::Presence, 0, {PresenceData});
    packet.DeviceId = deviceId;
    return packet;
}

std::uint8_t PacketChecksum(const QByteArray& bytes)
{
    // The sum is kept in an unsigned int and only its low byte is returned: bytes FF and 02 give
    // 01.
    unsigned sum = 0;
    for (char b : bytes)
        sum += static_cast<std::uint8_t>(b);
    return static_cast<std::uint8_t>(sum & 0xFF);
}

QByteArray BuildStandardPacket(const CommandPacket& packet)
{
    // Length is clamped again because it is a public field that can be set without setData. With
    // Length 5, this gives 7 header bytes, 5 data bytes and 1 checksum byte: 13 bytes in all.
    const int length = std::min<int>(packet.Length, MaxDataLength);
    QByteArray bytes;
    bytes.reserve(length + 8);
    for (std::uint8_t b :
         {packet.DeviceId, packet.SubAddress1, packet.SubAddress2, packet.Command, packet.Index,
          packet.Type.value_or(0), static_cast<std::uint8_t>(length)})
        bytes.append(static_cast<char>(b));
    bytes.append(reinterpret_cast<const char*>(packet.Data.data()), length);
    // The checksum covers the header and data bytes appended so far, and goes last.
    bytes.append(static_cast<char>(PacketChecksum(bytes)));
    return bytes;
}

QByteArray FrameOf(const QByteArray& packet)
{
    QByteArray frame;
    frame.reserve(packet.size() + 6);
    frame.append(LeadIn, sizeof LeadIn);
    frame.append(packet);
    frame.append(Trailer, sizeof Trailer);
    return frame;
}

std::uint8_t CommandOf(const QByteArray& packet)
{
    // Packets of 3 bytes or fewer have no Command byte and give 0.
    return packet.size() > CommandOffset ? static_cast<std::uint8_t>(packet[CommandOffset]) : 0;
}

} // namespace sorvane
