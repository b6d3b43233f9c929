// SPDX-License-Identifier: GPL-3.0-or-later
#include "FrameReader.h"

namespace sorvane::bussim
{

namespace
{
// Long runs of noise are reported in pieces so that memory stays bounded.
constexpr qsizetype kGarbageReportSize = 256;
constexpr qsizetype kHeaderEnd = 3 + 7; // lead-in plus DeviceId .. Length
constexpr qsizetype kLengthOffset = 9;  // Length byte, counted from the lead-in
} // namespace

std::vector<ReaderEvent> FrameReader::feed(QByteArrayView bytes)
{
    buffer_.append(bytes);
    std::vector<ReaderEvent> events;
    scan(events, false);
    return events;
}

std::vector<ReaderEvent> FrameReader::flushStalled()
{
    std::vector<ReaderEvent> events;
    scan(events, true);
    return events;
}

void FrameReader::reset()
{
    buffer_.clear();
    garbage_.clear();
}

// Position of the first lead-in at or after `from`; a lead-in cut off by the end of the
// buffer counts, since its remaining bytes may still arrive.
qsizetype FrameReader::findLeadIn(qsizetype from) const
{
    const qsizetype size = buffer_.size();
    for (qsizetype i = from; i < size; ++i) {
        bool matches = true;
        for (qsizetype k = 0; k < 3 && i + k < size; ++k) {
            if (ByteAt(buffer_, i + k) != kLeadIn[static_cast<std::size_t>(k)]) {
                matches = false;
                break;
            }
        }
        if (matches)
            return i;
    }
    return size;
}

// A rejected candidate may have swallowed the start of a good frame (a cut-off frame
// followed by a complete one): resume at the first lead-in inside it.
qsizetype FrameReader::resumeAfterBad(qsizetype start, qsizetype end) const
{
    const qsizetype inner = findLeadIn(start + 1);
    return inner < end ? inner : end;
}

void FrameReader::takeGarbage(qsizetype from, qsizetype to, std::vector<ReaderEvent>& out)
{
    if (to <= from)
        return;
    garbage_.append(buffer_.constData() + from, to - from);
    if (garbage_.size() >= kGarbageReportSize)
        reportGarbage(out);
}

void FrameReader::reportGarbage(std::vector<ReaderEvent>& out)
{
    if (garbage_.isEmpty())
        return;
    ReaderEvent event;
    event.kind = ReaderEvent::Kind::Garbage;
    event.raw = garbage_;
    out.push_back(std::move(event));
    garbage_.clear();
}

void FrameReader::scan(std::vector<ReaderEvent>& out, bool stalled)
{
    qsizetype pos = 0;
    const qsizetype size = buffer_.size();
    while (pos < size) {
        const qsizetype start = findLeadIn(pos);
        takeGarbage(pos, start, out);
        pos = start;
        if (pos >= size)
            break;
        if (size - pos < 3) {
            // A cut-off lead-in: wait for more, unless nothing more is coming.
            if (!stalled)
                break;
            takeGarbage(pos, size, out);
            pos = size;
            break;
        }
        reportGarbage(out);

        const qsizetype available = size - pos;
        const qsizetype total = available > kLengthOffset
                                    ? kFrameOverhead + ByteAt(buffer_, pos + kLengthOffset)
                                    : kHeaderEnd + 1;
        if (available < total) {
            if (!stalled)
                break;
            const qsizetype resume = resumeAfterBad(pos, size);
            ReaderEvent event;
            event.kind = ReaderEvent::Kind::Bad;
            event.reason = BadReason::Length;
            event.raw = buffer_.mid(pos, resume - pos);
            out.push_back(std::move(event));
            pos = resume;
            continue;
        }

        const QByteArrayView candidate(buffer_.constData() + pos, total);
        const qsizetype checksumAt = total - 4;
        bool trailerOk = true;
        for (qsizetype k = 0; k < 3; ++k)
            trailerOk = trailerOk &&
                        ByteAt(candidate, total - 3 + k) == kTrailer[static_cast<std::size_t>(k)];
        const bool checksumOk =
            AdditiveChecksum(candidate.sliced(3, checksumAt - 3)) == ByteAt(candidate, checksumAt);

        if (trailerOk && checksumOk) {
            ReaderEvent event;
            event.kind = ReaderEvent::Kind::Frame;
            event.raw = candidate.toByteArray();
            Packet& packet = event.packet;
            packet.deviceId = ByteAt(candidate, 3);
            packet.subAddress1 = ByteAt(candidate, 4);
            packet.subAddress2 = ByteAt(candidate, 5);
            packet.command = ByteAt(candidate, 6);
            packet.index = ByteAt(candidate, 7);
            packet.type = ByteAt(candidate, 8);
            packet.data = candidate.sliced(kHeaderEnd, total - kFrameOverhead).toByteArray();
            out.push_back(std::move(event));
            pos += total;
            continue;
        }

        const qsizetype resume = resumeAfterBad(pos, pos + total);
        ReaderEvent event;
        event.kind = ReaderEvent::Kind::Bad;
        event.reason = trailerOk ? BadReason::Checksum : BadReason::Trailer;
        event.raw = buffer_.mid(pos, resume - pos);
        out.push_back(std::move(event));
        pos = resume;
    }
    buffer_.remove(0, pos);
    if (stalled)
        reportGarbage(out);
}

} // namespace sorvane::bussim
