// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A copy of the traffic for the bus monitor. The link thread records every
// frame it writes and every chunk it reads; the monitor takes them in batches
// on the user-interface thread. While nobody listens a record costs one
// relaxed atomic load. The link thread never waits for the monitor: the lock
// is held only to append one entry or to swap the batch out, and a monitor
// that falls behind loses entries (counted) instead of slowing the link.

#include <QByteArray>
#include <QMutex>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <utility>
#include <vector>

namespace sorvane
{

enum class TapDirection : std::uint8_t { Sent, Received };

struct TappedBytes {
    qint64 timeUs = 0; // microseconds since the epoch
    TapDirection direction = TapDirection::Sent;
    QByteArray bytes; // a whole frame when sent, a chunk as it arrived when received
};

class LinkTap
{
public:
    // Entries waiting for the monitor, at most; beyond this they are lost.
    static constexpr std::size_t MaxWaiting = 20000;

    void setListening(bool on)
    {
        const QMutexLocker lock(&mutex_);
        listening_.store(on, std::memory_order_relaxed);
        if (!on) {
            waiting_ = {};
            lost_ = 0;
        }
    }
    bool listening() const { return listening_.load(std::memory_order_relaxed); }

    static qint64 nowUs()
    {
        using namespace std::chrono;
        return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    }

    // Link thread. The bytes are shared, not copied.
    void record(TapDirection direction, const QByteArray& bytes, qint64 timeUs)
    {
        if (!listening())
            return;
        const QMutexLocker lock(&mutex_);
        if (!listening_.load(std::memory_order_relaxed))
            return;
        if (waiting_.size() >= MaxWaiting) {
            ++lost_;
            return;
        }
        waiting_.push_back({timeUs, direction, bytes});
    }
    void record(TapDirection direction, const QByteArray& bytes)
    {
        if (listening())
            record(direction, bytes, nowUs());
    }

    struct Batch {
        std::vector<TappedBytes> entries; // in the order the link saw them
        std::uint64_t lost = 0;           // entries dropped before these
    };
    // User-interface thread: everything recorded since the last take.
    Batch take()
    {
        Batch batch;
        const QMutexLocker lock(&mutex_);
        batch.entries.swap(waiting_);
        batch.lost = std::exchange(lost_, 0);
        return batch;
    }

private:
    std::atomic<bool> listening_{false};
    QMutex mutex_;
    std::vector<TappedBytes> waiting_;
    std::uint64_t lost_ = 0;
};

} // namespace sorvane
