// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Byte-level shapes of the bus: the command frame a host sends and the reply frame a
// processor answers with.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>

namespace sorvane::bussim
{

inline constexpr std::array<std::uint8_t, 3> kLeadIn{0x41, 0x52, 0x60};
inline constexpr std::array<std::uint8_t, 3> kTrailer{0xA8, 0xB9, 0xC0};
inline constexpr std::array<std::uint8_t, 3> kReplySync{0xF5, 0xF6, 0xF7};

// Lead-in, DeviceId .. Length (7 bytes), data, checksum, trailer.
inline constexpr int kFrameOverhead = 3 + 7 + 1 + 3;
inline constexpr int kReplyDataSize = 16;
// Sync, H1..H8, 16 data bytes.
inline constexpr int kReplyFrameSize = 3 + 8 + kReplyDataSize;
// H6 at or above 2 tells the host that data bytes follow.
inline constexpr std::uint8_t kReplyDataGate = 16;

// One command packet as received, checksum already verified.
struct Packet {
    std::uint8_t deviceId = 0;
    std::uint8_t subAddress1 = 0;
    std::uint8_t subAddress2 = 0;
    std::uint8_t command = 0;
    std::uint8_t index = 0;
    std::uint8_t type = 0;
    QByteArray data;
};

struct Reply {
    std::uint8_t responderId = 0;
    std::uint8_t tag = 0;
    std::uint8_t slot = 0;
    std::array<std::uint8_t, kReplyDataSize> data{};
};

// Low 8 bits of the sum of the given bytes.
std::uint8_t AdditiveChecksum(QByteArrayView bytes);

QByteArray EncodeReplyFrame(const Reply& reply);

// "41 52 60", uppercase, space-separated; empty input gives an empty string.
QString HexBytes(QByteArrayView bytes);

inline std::uint8_t ByteAt(QByteArrayView bytes, qsizetype i)
{
    return static_cast<std::uint8_t>(bytes[i]);
}

} // namespace sorvane::bussim
