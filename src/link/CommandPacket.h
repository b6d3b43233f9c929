#pragma once

// The command packet every sender fills and the frame it travels in.

#include <QByteArray>
#include <array>
#include <cstdint>
#include <span>

namespace sorvane
{

inline constexpr int MaxDataLength = 92;

// Packet fields persist between commands: a caller sets what its command needs
// and the rest (notably Type) keeps the previous command's values.
struct CommandPacket {
    std::uint8_t DeviceId = 0;
    std::uint8_t SubAddress1 = 0;
    std::uint8_t SubAddress2 = 0;
    std::uint8_t Command = 0;
    std::uint8_t Index = 0;
    std::uint8_t Type = 0;
    std::uint8_t Length = 0;
    std::array<std::uint8_t, MaxDataLength> Data{}; // Data[0] is data byte 1

    // Sets Length and the data bytes in one step.
    void setData(std::initializer_list<std::uint8_t> bytes);
    void setData(std::span<const std::uint8_t> bytes);
};

// Command codes.
namespace Cmd
{
inline constexpr std::uint8_t Gain = 1;
inline constexpr std::uint8_t PeqBand = 3;
inline constexpr std::uint8_t HighPass = 5;
inline constexpr std::uint8_t LowPass = 6;
inline constexpr std::uint8_t Delay = 7;
inline constexpr std::uint8_t PostGainPhase = 8;
inline constexpr std::uint8_t LimiterThreshold = 9;
inline constexpr std::uint8_t LimiterAttack = 10;
inline constexpr std::uint8_t LimiterHold = 11;
inline constexpr std::uint8_t LimiterDecay = 12;
inline constexpr std::uint8_t ArrayGain = 50;
inline constexpr std::uint8_t ReadProgramBlock = 201;
inline constexpr std::uint8_t RecallProgram = 202;
inline constexpr std::uint8_t DeleteProgram = 203;
inline constexpr std::uint8_t WriteProgramBlock = 204;
inline constexpr std::uint8_t LevelRequest = 210;
inline constexpr std::uint8_t Connection = 230; // Index 100 connect, 80 disconnect, 0 end
inline constexpr std::uint8_t Presence = 231;
inline constexpr std::uint8_t SetDeviceId = 232;
} // namespace Cmd

namespace ConnectionIndex
{
inline constexpr std::uint8_t End = 0;
inline constexpr std::uint8_t Disconnect = 80;
inline constexpr std::uint8_t Connect = 100;
} // namespace ConnectionIndex

// The connection command (connect, disconnect or end) with its data byte 0.
void SetConnectionCommand(CommandPacket& packet, std::uint8_t index);
// The presence query to one device ID.
void SetPresenceQuery(CommandPacket& packet, std::uint8_t deviceId);

// Low 8 bits of the sum of the bytes.
std::uint8_t PacketChecksum(const QByteArray& bytes);

// DeviceId, SubAddress1, SubAddress2, Command, Index, Type, Length, data,
// checksum: Length + 8 bytes.
QByteArray BuildStandardPacket(const CommandPacket& packet);

// 41 52 60, the packet unchanged, A8 B9 C0.
QByteArray FrameOf(const QByteArray& packet);

// The command byte of a standard packet (0 for a packet too short to have one).
std::uint8_t CommandOf(const QByteArray& packet);

} // namespace sorvane
