// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A command as a value: where it goes, what it is and its data, complete, so
// that a retry sends exactly what the first try sent. The frame it travels in.

#include <QByteArray>
#include <array>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>

namespace sorvane
{

inline constexpr int MaxDataLength = 92;

struct CommandPacket {
    std::uint8_t DeviceId = 0;
    std::uint8_t SubAddress1 = 0;
    std::uint8_t SubAddress2 = 0;
    std::uint8_t Command = 0;
    std::uint8_t Index = 0;
    // The channel of a channel command. A command without one carries the
    // Type of the frame before it, which the sender keeps.
    std::optional<std::uint8_t> Type;
    std::uint8_t Length = 0;
    std::array<std::uint8_t, MaxDataLength> Data{}; // Data[0] is data byte 1

    // Sets Length and the data bytes in one step.
    void setData(std::initializer_list<std::uint8_t> bytes);
    void setData(std::span<const std::uint8_t> bytes);
    // Data byte n, 1-based as the devices document them (0 beyond Length).
    std::uint8_t dataByte(int n) const;

    bool operator==(const CommandPacket&) const = default;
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

// A command with its index and data; no address, Type carried over.
CommandPacket MakeCommand(std::uint8_t command, std::uint8_t index,
                          std::span<const std::uint8_t> data);
CommandPacket MakeCommand(std::uint8_t command, std::uint8_t index,
                          std::initializer_list<std::uint8_t> data);
// The connection command (connect, disconnect or end) with its data byte 0.
CommandPacket ConnectionCommand(std::uint8_t index);
// The presence query to one device ID.
CommandPacket PresenceQuery(std::uint8_t deviceId);

// Low 8 bits of the sum of the bytes.
std::uint8_t PacketChecksum(const QByteArray& bytes);

// DeviceId, SubAddress1, SubAddress2, Command, Index, Type (0 when it has
// none), Length, data, checksum: Length + 8 bytes.
QByteArray BuildStandardPacket(const CommandPacket& packet);

// 41 52 60, the packet unchanged, A8 B9 C0.
QByteArray FrameOf(const QByteArray& packet);

// The command byte of a standard packet (0 for a packet too short to have one).
std::uint8_t CommandOf(const QByteArray& packet);

} // namespace sorvane
