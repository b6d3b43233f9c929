// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Splits bytes written to the line into the standard packets they framed.

#include <QByteArray>
#include <QList>
#include <QString>

namespace sorvane::test
{

struct WirePacket {
    int device, sub1, sub2, command, index, type;
    QByteArray data;
};

inline QList<WirePacket> PacketsOnWire(const QByteArray& wire)
{
    QList<WirePacket> packets;
    qsizetype at = 0;
    while (at + 3 + 8 + 3 <= wire.size() && wire.mid(at, 3) == QByteArray::fromHex("415260")) {
        const QByteArray p = wire.mid(at + 3);
        const int length = std::uint8_t(p[6]);
        packets.append({std::uint8_t(p[0]), std::uint8_t(p[1]), std::uint8_t(p[2]),
                        std::uint8_t(p[3]), std::uint8_t(p[4]), std::uint8_t(p[5]),
                        p.mid(7, length)});
        at += 3 + length + 8 + 3;
    }
    return packets;
}

// "command type data", the data in hex: what an edit put on the line.
inline QString Describe(const WirePacket& packet)
{
    return QStringLiteral("%1 %2 %3")
        .arg(packet.command)
        .arg(packet.type)
        .arg(QString::fromLatin1(packet.data.toHex()));
}

} // namespace sorvane::test
