#include "link/CommandPacket.h"

#include <algorithm>

namespace sorvane
{

namespace
{
constexpr char LeadIn[] = {0x41, 0x52, 0x60};
constexpr char Trailer[] = {char(0xA8), char(0xB9), char(0xC0)};
constexpr int CommandOffset = 3;
} // namespace

void CommandPacket::setData(std::initializer_list<std::uint8_t> bytes)
{
    setData(std::span<const std::uint8_t>(bytes.begin(), bytes.size()));
}

void CommandPacket::setData(std::span<const std::uint8_t> bytes)
{
    const auto count = std::min<std::size_t>(bytes.size(), MaxDataLength);
    std::copy_n(bytes.begin(), count, Data.begin());
    Length = static_cast<std::uint8_t>(count);
}

void SetConnectionCommand(CommandPacket& packet, std::uint8_t index)
{
    packet.Command = Cmd::Connection;
    packet.Index = index;
    packet.setData({0});
}

void SetPresenceQuery(CommandPacket& packet, std::uint8_t deviceId)
{
    constexpr std::uint8_t PresenceData = 110;
    packet.DeviceId = deviceId;
    packet.Command = Cmd::Presence;
    packet.Index = 0;
    packet.setData({PresenceData});
}

std::uint8_t PacketChecksum(const QByteArray& bytes)
{
    unsigned sum = 0;
    for (char b : bytes)
        sum += static_cast<std::uint8_t>(b);
    return static_cast<std::uint8_t>(sum & 0xFF);
}

QByteArray BuildStandardPacket(const CommandPacket& packet)
{
    const int length = std::min<int>(packet.Length, MaxDataLength);
    QByteArray bytes;
    bytes.reserve(length + 8);
    for (std::uint8_t b : {packet.DeviceId, packet.SubAddress1, packet.SubAddress2, packet.Command,
                           packet.Index, packet.Type, static_cast<std::uint8_t>(length)})
        bytes.append(static_cast<char>(b));
    bytes.append(reinterpret_cast<const char*>(packet.Data.data()), length);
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
    return packet.size() > CommandOffset ? static_cast<std::uint8_t>(packet[CommandOffset]) : 0;
}

} // namespace sorvane
