// SPDX-License-Identifier: GPL-3.0-or-later
#include "BusLog.h"

#include <QFile>
#include <cerrno>
#include <cstring>

namespace sorvane::bussim
{

namespace
{
// Maps a BadReason to its word in the BAD line. Length, and any value the switch does not name,
// end as "length".
const char* ReasonName(BadReason reason)
{
    switch (reason) {
    case BadReason::Checksum:
        return "checksum";
    case BadReason::Trailer:
        return "trailer";
    case BadReason::Length:
        break;
    }
    return "length";
}
} // namespace

QString FormatTime(double ms)
{
    // Three fixed decimals, so 12.5 ms prints as "12.500".
    return QString::number(ms, 'f', 3);
}

QString FormatEventLine(double ms, const ReaderEvent& event)
{
    const QString time = FormatTime(ms);
    switch (event.kind) {
    case ReaderEvent::Kind::Frame: {
        const Packet& p = event.packet;
        // Byte fields are widened with int{} so that arg prints them as decimal numbers. An empty
        // payload prints as "-" instead of an empty field.
        return QStringLiteral("FRAME t=%1 dev=%2 sub=%3,%4 cmd=%5 index=%6 type=%7 len=%8 "
                              "data=%9 raw=%10")
            .arg(time)
            .arg(int{p.deviceId})
            .arg(int{p.subAddress1})
            .arg(int{p.subAddress2})
            .arg(int{p.command})
            .arg(int{p.index})
            .arg(int{p.type})
            .arg(p.data.size())
            .arg(p.data.isEmpty() ? QStringLiteral("-") : HexBytes(p.data))
            .arg(HexBytes(event.raw));
    }
    case ReaderEvent::Kind::Bad:
        return QStringLiteral("BAD t=%1 reason=%2 raw=%3")
            .arg(time, QLatin1String(ReasonName(event.reason)), HexBytes(event.raw));
    case ReaderEvent::Kind::Garbage:
        // Garbage, and any kind the switch does not name, fall through to the GARBAGE line below.
        break;
    }
    return QStringLiteral("GARBAGE t=%1 raw=%2").arg(time, HexBytes(event.raw));
}

BusLog::BusLog()
{
    // Started at construction, so every logged time counts from when the log was made.
    clock_.start();
}

BusLog::~BusLog()
{
    // Only a file that open created is closed; a borrowed stderr stays open.
    if (ownsFile_ && file_)
        std::fclose(file_);
}

bool BusLog::open(const QString& target, QString* error)
{
    // An empty target leaves file_ null, so enabled() is false and write does nothing.
    if (target.isEmpty())
        return true;
    if (target == QLatin1String("-")) {
        file_ = stderr;
        return true;
    }
    // The path is converted with QFile::encodeName for the file system. Mode "w" creates the file
    // or truncates an existing one.
    file_ = std::fopen(QFile::encodeName(target).constData(), "w");
    if (!file_) {
        *error = QStringLiteral("cannot write the log %1: %2")
                     .arg(target, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    ownsFile_ = true;
    return true;
}

double BusLog::elapsedMs() const
{
    // Nanoseconds are turned into milliseconds, so 1,500,000 ns gives 1.5.
    return static_cast<double>(clock_.nsecsElapsed()) / 1.0e6;
}

void BusLog::write(const QString& line)
{
    if (!file_)
        return;
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), file_);
    // Each line is flushed as soon as it is written, so anyone following the file sees events as
    // they happen.
    std::fflush(file_);
}

} // namespace sorvane::bussim
