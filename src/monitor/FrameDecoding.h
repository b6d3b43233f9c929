// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Turns what the tap recorded into monitor rows: a written frame is decoded
// on its own; received chunks are reassembled into replies (F5 F6 F7, eight
// header bytes, sixteen data bytes; a new sync anywhere starts a new reply, as
// the program's reply parser reads them), and bytes between replies become
// garbage rows.

#include "monitor/MonitorFrame.h"

#include <QByteArrayView>
#include <vector>

namespace sorvane
{

inline constexpr int ReplyHeaderBytes = 8;
inline constexpr int ReplyDataBytes = 16;
inline constexpr int ReplyFrameBytes = 3 + ReplyHeaderBytes + ReplyDataBytes;
// A run of garbage is shown in rows of at most this many bytes.
inline constexpr int GarbageRowBytes = 64;

MonitorFrame DecodeWrittenFrame(qint64 timeUs, const QByteArray& frame);

class ReplyFramer
{
public:
    // Bytes in arrival order; rows that are finished go to out.
    void feed(qint64 timeUs, QByteArrayView bytes, std::vector<MonitorFrame>& out);
    // The program wrote a frame: garbage that came before it is shown before
    // it, but for a possible sync start (F5, or F5 F6) at its end.
    void settleGarbage(std::vector<MonitorFrame>& out);
    // The line went quiet: what is pending is finished as it stands.
    void flush(std::vector<MonitorFrame>& out);
    bool pending() const { return inReply_ || !loose_.isEmpty(); }
    void reset() { *this = ReplyFramer{}; }

private:
    void startReply(qint64 timeUs, std::vector<MonitorFrame>& out);
    void emitReply(std::vector<MonitorFrame>& out);
    void emitLoose(qsizetype count, std::vector<MonitorFrame>& out);

    QByteArray reply_; // from its sync on
    qint64 replyTime_ = 0;
    bool inReply_ = false;
    QByteArray loose_; // bytes outside replies not shown yet
    qint64 looseTime_ = 0;
    std::uint8_t previous_[2]{}; // the two bytes before the current one
};

} // namespace sorvane
