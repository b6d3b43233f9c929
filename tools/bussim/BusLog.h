// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One line per event on the line, written and flushed at once so that tests can follow
// the log while the simulator runs.
//
//   FRAME t=<ms> dev=<id> sub=<a>,<b> cmd=<c> index=<i> type=<t> len=<n> data=<hex|-> raw=<hex>
//   BAD t=<ms> reason=<checksum|trailer|length> raw=<hex>
//   GARBAGE t=<ms> raw=<hex>
//   HANGUP t=<ms>
//   REOPENED t=<ms> path=<slave path>
// and with reply logging on:
//   REPLY t=<ms> dev=<id> tag=<tag> slot=<slot> fate=<sent|dropped|corrupted> raw=<hex>

#include "FrameReader.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

namespace sorvane::bussim
{

QString FormatEventLine(double ms, const ReaderEvent& event);
QString FormatTime(double ms);

class BusLog
{
public:
    BusLog();
    BusLog(const BusLog&) = delete;
    BusLog& operator=(const BusLog&) = delete;
    ~BusLog();

    // "-" logs to standard error; an empty target logs nothing.
    bool open(const QString& target, QString* error);

    // Milliseconds since the simulator started, the clock of every log line.
    double elapsedMs() const;
    void write(const QString& line);
    bool enabled() const { return file_ != nullptr; }

private:
    QElapsedTimer clock_;
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
};

} // namespace sorvane::bussim
