// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One row of the bus monitor: a frame the program wrote, a reply or a run of
// bytes that belongs to no frame, decoded once when it is taken off the tap.

#include "link/LinkTap.h"

#include <QByteArray>
#include <cstdint>

namespace sorvane
{

enum class MonitorKind : std::uint8_t {
    Command, // a frame the program wrote
    Reply,   // a reply frame from a device
    Garbage, // received bytes outside any reply, or a written chunk that is no frame
    Lost,    // entries the monitor fell too far behind to take
};

enum class Verdict : std::uint8_t {
    ChecksumGood,
    ChecksumBad,
    NoChecksum,      // replies carry none
    IncompleteReply, // cut short by the next sync or by silence
    NotAFrame,
};

struct MonitorFrame {
    qint64 timeUs = 0;
    TapDirection direction = TapDirection::Sent;
    MonitorKind kind = MonitorKind::Garbage;
    Verdict verdict = Verdict::NotAFrame;
    std::uint8_t device = 0; // DeviceId of a command, H1 of a reply
    std::uint8_t sub1 = 0, sub2 = 0;
    std::uint8_t command = 0;
    std::uint8_t index = 0;
    std::uint8_t type = 0;
    std::uint8_t tag = 0;  // replies: H7
    std::uint8_t slot = 0; // replies: H8
    std::uint8_t gate = 0; // replies: H6
    std::uint8_t checksum = 0;
    std::uint8_t expectedChecksum = 0;
    std::uint16_t dataOffset = 0; // where the data bytes start in raw
    std::uint16_t dataCount = 0;
    quint64 lostEntries = 0;
    QByteArray raw; // the bytes as they went over the line

    QByteArray data() const { return raw.mid(dataOffset, dataCount); }
};

} // namespace sorvane
