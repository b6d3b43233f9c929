// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Puts reply frames on the line: after the reply latency, optionally at wire speed, and
// with the configured share of replies dropped or damaged. Output never blocks the
// reading of incoming bytes; a full line is waited out with a write notifier.

#include <QByteArray>
#include <QObject>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <random>

class QSocketNotifier;

namespace sorvane::bussim
{

struct ReplyFaults {
    double dropRate = 0.0;
    double corruptRate = 0.0;
};

class ReplyWriter : public QObject
{
    Q_OBJECT
public:
    using Clock = std::chrono::steady_clock;
    enum class Fate { Sent, Dropped, Corrupted };
    using FateObserver = std::function<void(const QByteArray& frame, Fate fate)>;

    ReplyWriter(int latencyMs, bool pace, ReplyFaults faults, std::uint32_t seed,
                QObject* parent = nullptr);
    ~ReplyWriter() override;

    // The line to write to; -1 while the line is down. Changing it discards queued output.
    void setLine(int fd);
    void setDropRate(double rate) { faults_.dropRate = rate; }
    void setFateObserver(FateObserver observer) { observer_ = std::move(observer); }

    void send(QByteArray frame);
    void discardQueued();

private:
    void releaseDueReplies();
    void writeOut();
    void scheduleRelease();
    std::size_t pacedBudget(Clock::time_point now);

    struct Pending {
        Clock::time_point due;
        QByteArray frame;
    };

    int fd_ = -1;
    std::chrono::milliseconds latency_;
    bool pace_;
    ReplyFaults faults_;
    std::mt19937 random_;
    FateObserver observer_;

    std::deque<Pending> delayed_; // waiting out the latency
    QByteArray output_;           // due, not yet written
    QTimer releaseTimer_;
    QTimer paceTimer_;
    QSocketNotifier* writable_ = nullptr;

    // Wire-speed pacing: bytes written since the wire last went idle.
    Clock::time_point paceStart_{};
    Clock::time_point wireFreeAt_{};
    std::size_t pacedBytes_ = 0;
    bool pacing_ = false;
};

} // namespace sorvane::bussim
