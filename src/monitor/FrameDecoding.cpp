// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/FrameDecoding.h"

#include "link/CommandPacket.h"

#include <algorithm>

namespace sorvane
{

namespace
{
// The lead-in and the trailer around each written packet are three bytes each.
constexpr int EnvelopeBytes = 3;
constexpr int PacketHeaderBytes = 7; // DeviceId .. Length
constexpr std::uint8_t SyncA = 0xF5;
constexpr std::uint8_t SyncB = 0xF6;
constexpr std::uint8_t SyncC = 0xF7;

// Reads byte i as unsigned, so values of 0x80 and above do not become negative.
std::uint8_t At(const QByteArray& bytes, qsizetype i)
{
    return static_cast<std::uint8_t>(bytes[i]);
}

bool HasEnvelope(const QByteArray& frame)
{
    static const QByteArray leadIn = QByteArray::fromHex("415260");
    static const QByteArray trailer = QByteArray::fromHex("a8b9c0");
    return frame.startsWith(leadIn) && frame.endsWith(trailer);
}
} // namespace

MonitorFrame DecodeWrittenFrame(qint64 timeUs, const QByteArray& frame)
{
    MonitorFrame row;
    row.timeUs = timeUs;
    row.direction = TapDirection::Sent;
    row.raw = frame;
    // Overhead is 2 x 3 + 7 + 1 = 14: the envelope at both ends, the header and the checksum byte.
    // A packet with length 4 therefore makes an 18-byte frame.
    constexpr int Overhead = 2 * EnvelopeBytes + PacketHeaderBytes + 1;
    if (frame.size() < Overhead || !HasEnvelope(frame))
        return row; // garbage, not a frame
    // The length is header byte 6, which is frame byte 9.
    const int length = At(frame, EnvelopeBytes + 6);
    // Any size mismatch leaves the row as a non-frame, with its raw bytes kept.
    if (frame.size() != length + Overhead)
        return row;

    const QByteArray packet = frame.mid(EnvelopeBytes, PacketHeaderBytes + length);
    row.kind = MonitorKind::Command;
    row.device = At(packet, 0);
    row.sub1 = At(packet, 1);
    row.sub2 = At(packet, 2);
    row.command = At(packet, 3);
    row.index = At(packet, 4);
    row.type = At(packet, 5);
    row.dataOffset = EnvelopeBytes + PacketHeaderBytes;
    row.dataCount = static_cast<std::uint16_t>(length);
    row.checksum = At(frame, EnvelopeBytes + PacketHeaderBytes + length);
    // The expected checksum covers the header and data only, without the envelope or the checksum
    // byte itself.
    row.expectedChecksum = PacketChecksum(packet);
    row.verdict =
        row.checksum == row.expectedChecksum ? Verdict::ChecksumGood : Verdict::ChecksumBad;
    return row;
}

// Bytes are scanned one at a time, and the two previous bytes are kept across calls, so a sync
// split over two tap entries is still found. Inside a reply, bytes are added until ReplyFrameBytes
// is reached; outside one, they collect as loose bytes stamped with the time of the first.
void ReplyFramer::feed(qint64 timeUs, QByteArrayView bytes, std::vector<MonitorFrame>& out)
{
    for (char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        const bool sync = b == SyncC && previous_[1] == SyncB && previous_[0] == SyncA;
        previous_[0] = previous_[1];
        previous_[1] = b;
        if (sync) {
            startReply(timeUs, out);
            continue;
        }
        if (inReply_) {
            reply_.append(c);
            if (reply_.size() == ReplyFrameBytes)
                emitReply(out);
            continue;
        }
        if (loose_.isEmpty())
            looseTime_ = timeUs;
        loose_.append(c);
        // Long runs are cut into rows; a possible sync start stays behind.
        if (loose_.size() >= GarbageRowBytes + 2)
            emitLoose(GarbageRowBytes, out);
    }
}

void ReplyFramer::startReply(qint64 timeUs, std::vector<MonitorFrame>& out)
{
    // F5 F6 just before belong to this sync, wherever they were filed.
    if (inReply_) {
        reply_.chop(2);
        emitReply(out);
    } else {
        // The loose bytes can be fewer than two: if a reply completed on F5, only F6 was filed as
        // loose. The sync bytes are dropped from the loose bytes because the new reply starts with
        // all three.
        const qsizetype syncBytes = std::min<qsizetype>(2, loose_.size());
        emitLoose(loose_.size() - syncBytes, out);
        loose_.clear();
    }
    // The reply begins with the three sync bytes, so its raw bytes show the whole frame.
    reply_ = QByteArray::fromHex("f5f6f7");
    reply_.reserve(ReplyFrameBytes);
    replyTime_ = timeUs;
    inReply_ = true;
}

void ReplyFramer::emitReply(std::vector<MonitorFrame>& out)
{
    MonitorFrame row;
    row.timeUs = replyTime_;
    row.direction = TapDirection::Received;
    row.kind = MonitorKind::Reply;
    row.raw = reply_;
    // Offsets are counted from the last sync byte; a short reply gives 0 for any header byte it
    // does not have.
    const auto header = [this](int n) {
        return reply_.size() > 2 + n ? At(reply_, 2 + n) : std::uint8_t(0);
    };
    row.device = header(1);
    row.gate = header(6);
    row.tag = header(7);
    row.slot = header(8);
    row.dataOffset = 3 + ReplyHeaderBytes;
    // Bytes beyond the first 11 count as data, and the count is never negative.
    row.dataCount = static_cast<std::uint16_t>(std::max<qsizetype>(0, reply_.size() - 11));
    // Only a reply of exactly ReplyFrameBytes counts as complete; replies carry no checksum.
    row.verdict = reply_.size() == ReplyFrameBytes ? Verdict::NoChecksum : Verdict::IncompleteReply;
    out.push_back(std::move(row));
    reply_.clear();
    inReply_ = false;
}

// The first count loose bytes become one garbage row stamped with looseTime_, and the rest stay
// loose.
void ReplyFramer::emitLoose(qsizetype count, std::vector<MonitorFrame>& out)
{
    if (count <= 0)
        return;
    MonitorFrame row;
    row.timeUs = looseTime_;
    row.direction = TapDirection::Received;
    row.raw = loose_.left(count);
    out.push_back(std::move(row));
    loose_.remove(0, count);
}

// A trailing F5, or F5 F6, stays loose, because the next received bytes may complete a sync.
void ReplyFramer::settleGarbage(std::vector<MonitorFrame>& out)
{
    qsizetype keep = 0;
    if (loose_.endsWith(char(SyncA)))
        keep = 1;
    else if (loose_.size() >= 2 && At(loose_, loose_.size() - 1) == SyncB &&
             At(loose_, loose_.size() - 2) == SyncA)
        keep = 2;
    emitLoose(loose_.size() - keep, out);
}

// A pending reply is emitted as it stands, marked incomplete if it is short, and then all loose
// bytes become garbage rows.
void ReplyFramer::flush(std::vector<MonitorFrame>& out)
{
    if (inReply_)
        emitReply(out);
    emitLoose(loose_.size(), out);
}

} // namespace sorvane
