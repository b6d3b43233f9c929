// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Reads the frame log of the simulated bus: what the program put on the wire.

#include "link/WaitPumping.h"

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace sorvane::test
{

struct LoggedFrame {
    double time = 0; // ms since the simulator started
    int device = 0, sub1 = 0, sub2 = 0, command = 0, index = 0, type = 0;
    QByteArray data;
    QByteArray raw;
};

class BusLogReader
{
public:
    explicit BusLogReader(QString path) : path_(std::move(path)) {}

    QStringList lines() const
    {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    QList<LoggedFrame> frames() const
    {
        static const QRegularExpression pattern(
            QStringLiteral("^FRAME t=(\\S+) dev=(\\d+) sub=(\\d+),(\\d+) cmd=(\\d+) index=(\\d+) "
                           "type=(\\d+) len=\\d+ data=(\\S.*?) raw=(.*)$"));
        QList<LoggedFrame> frames;
        for (const QString& line : lines()) {
            const auto m = pattern.match(line);
            if (!m.hasMatch())
                continue;
            LoggedFrame f;
            f.time = m.captured(1).toDouble();
            f.device = m.captured(2).toInt();
            f.sub1 = m.captured(3).toInt();
            f.sub2 = m.captured(4).toInt();
            f.command = m.captured(5).toInt();
            f.index = m.captured(6).toInt();
            f.type = m.captured(7).toInt();
            if (m.captured(8) != QLatin1String("-"))
                f.data = QByteArray::fromHex(m.captured(8).toLatin1());
            f.raw = QByteArray::fromHex(m.captured(9).toLatin1());
            frames.append(f);
        }
        return frames;
    }

    // The frames with the command, from frame number `from` on.
    QList<LoggedFrame> framesWith(int command, qsizetype from = 0) const
    {
        QList<LoggedFrame> found;
        const auto all = frames();
        for (qsizetype i = from; i < all.size(); ++i) {
            if (all[i].command == command)
                found.append(all[i]);
        }
        return found;
    }

    // Lines that are not frames: bad frames and garbage between frames.
    QStringList trouble() const
    {
        QStringList bad;
        for (const QString& line : lines()) {
            if (line.startsWith(QLatin1String("BAD")) || line.startsWith(QLatin1String("GARBAGE")))
                bad << line;
        }
        return bad;
    }

    // Waits, with events running, until the log holds at least `count` frames.
    bool waitForFrames(int count, int timeoutMs = 5000) const
    {
        QElapsedTimer clock;
        clock.start();
        while (frames().size() < count) {
            if (clock.elapsed() > timeoutMs)
                return false;
            WaitPumping(10);
        }
        return true;
    }

private:
    QString path_;
};

} // namespace sorvane::test
