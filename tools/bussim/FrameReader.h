// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Finds command frames in the byte stream coming from the host. Bytes may arrive in any
// split; anything that is not a well-formed frame is reported and skipped so that the
// reader always finds the next good frame.

#include "Wire.h"

#include <QByteArray>
#include <QByteArrayView>
#include <vector>

namespace sorvane::bussim
{

enum class BadReason { Checksum, Trailer, Length };

struct ReaderEvent {
    enum class Kind { Frame, Bad, Garbage };
    Kind kind = Kind::Garbage;
    // The whole frame, the rejected candidate, or the skipped bytes.
    QByteArray raw;
    Packet packet;                        // Kind::Frame only
    BadReason reason = BadReason::Length; // Kind::Bad only
};

class FrameReader
{
public:
    std::vector<ReaderEvent> feed(QByteArrayView bytes);

    // The line went quiet: a frame that is still incomplete will not be completed by its
    // own bytes, so report it (as a length fault) and everything else still held.
    std::vector<ReaderEvent> flushStalled();

    bool holdsBytes() const { return !buffer_.isEmpty() || !garbage_.isEmpty(); }
    void reset();

private:
    void scan(std::vector<ReaderEvent>& out, bool stalled);
    qsizetype findLeadIn(qsizetype from) const;
    qsizetype resumeAfterBad(qsizetype start, qsizetype end) const;
    void takeGarbage(qsizetype from, qsizetype to, std::vector<ReaderEvent>& out);
    void reportGarbage(std::vector<ReaderEvent>& out);

    QByteArray buffer_;  // unexamined bytes, starting at a possible lead-in
    QByteArray garbage_; // skipped bytes not reported yet
};

} // namespace sorvane::bussim
