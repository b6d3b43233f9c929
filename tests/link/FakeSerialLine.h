// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// An in-process serial line for link tests: records what is written, and
// when on a schedule clock, feeds received bytes, refuses opens or fails
// writes on request.

#include "link/PaceClock.h"
#include "link/SerialLine.h"

#include <QList>
#include <QMutex>
#include <QPointer>
#include <QWaitCondition>
#include <algorithm>
#include <memory>

namespace sorvane::test
{

// The link's pacing clock for tests: a sleep moves it on at once, so the
// schedule a frame's bytes were written on is exact and takes no real time.
class ScheduleClock final : public PaceClock
{
public:
    LinkClock::time_point now() const override
    {
        QMutexLocker lock(&mutex_);
        return now_;
    }
    void sleepUntil(LinkClock::time_point when) override
    {
        QMutexLocker lock(&mutex_);
        now_ = std::max(now_, when);
    }

private:
    mutable QMutex mutex_;
    LinkClock::time_point now_{};
};

struct FakeLineControl {
    mutable QMutex mutex;
    QWaitCondition allRead;
    QByteArray written;
    QByteArray incoming; // received and not read yet
    int opens = 0;
    int closes = 0;
    bool refuseOpen = false;
    int failWritesAt = -1; // fail the write of byte number n (0-based, over all writes)
    int bytesWritten = 0;
    QPointer<SerialLine> line;
    // When each byte was handed over, on the clock when there is one; with
    // a clock, how long a byte takes on the wire and how long waiting for
    // the line to drain takes.
    std::shared_ptr<ScheduleClock> clock;
    QList<LinkClock::time_point> writtenAt;
    std::chrono::microseconds byteTime{0};
    std::chrono::microseconds drainTakes{0};

    QByteArray takeWritten()
    {
        QMutexLocker lock(&mutex);
        return std::exchange(written, {});
    }
    // Delivers bytes as if the device had sent them.
    void receive(const QByteArray& bytes);
    // The same, but the line does not announce them, as when the link
    // thread has not got round to the port yet.
    void arriveUnannounced(const QByteArray& bytes);
    // Blocks, running no events, until the link thread has read every byte
    // received; false if it never does.
    bool waitUntilAllRead();
};

class FakeSerialLine final : public SerialLine
{
    Q_OBJECT
public:
    explicit FakeSerialLine(std::shared_ptr<FakeLineControl> control);

    bool open(const QString& devicePath, QString* error) override;
    void close() override;
    bool isOpen() const override { return open_; }
    bool writeByte(std::uint8_t byte) override;
    bool waitSent() override;
    std::chrono::microseconds byteTime() const override;
    QByteArray readAvailable(qint64 maxBytes) override;

    void breakLine()
    {
        close();
        emit lineError(QStringLiteral("gone"));
    }

private:
    std::shared_ptr<FakeLineControl> control_;
    bool open_ = false;
};

// A factory for DeviceLink / Link that hands out fake lines sharing one control.
SerialLineFactory FakeLineFactory(std::shared_ptr<FakeLineControl> control);

} // namespace sorvane::test
