// SPDX-License-Identifier: GPL-3.0-or-later
#include "Wire.h"

namespace sorvane::bussim
{

std::uint8_t AdditiveChecksum(QByteArrayView bytes)
{
    // Wrapping of the unsigned sum leaves its low byte intact: 0xFF + 0x02 = 0x101 gives 0x01;
    // empty input gives 0.
    unsigned sum = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i)
        sum += ByteAt(bytes, i);
    return static_cast<std::uint8_t>(sum & 0xFFu);
}

QByteArray EncodeReplyFrame(const Reply& reply)
{
    QByteArray frame;
    // 3 sync, 8 header and 16 data bytes fill exactly kReplyFrameSize, 27, so the frame never
    // grows past the reserve.
    frame.reserve(kReplyFrameSize);
    for (std::uint8_t b : kReplySync)
        frame.append(static_cast<char>(b));
    const std::array<std::uint8_t, 8> header{reply.responderId, 0,         0,         0, 0,
                                             kReplyDataGate,    reply.tag, reply.slot};
    for (std::uint8_t b : header)
        frame.append(static_cast<char>(b));
    for (std::uint8_t b : reply.data)
        frame.append(static_cast<char>(b));
    return frame;
}

QString HexBytes(QByteArrayView bytes)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    QString text;
    // Two digits and one separator per byte: {0x0A, 0xFF} gives "0A FF".
    text.reserve(bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (i > 0)
            text.append(QLatin1Char(' '));
        const std::uint8_t b = ByteAt(bytes, i);
        text.append(QLatin1Char(kDigits[b >> 4]));
        text.append(QLatin1Char(kDigits[b & 0x0F]));
    }
    return text;
}

} // namespace sorvane::bussim
