// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the user-interface thread and the link thread both touch: the count of
// frames on their way, when each frame left, and the tap for the bus monitor.

#include "link/LinkTap.h"

#include <QMutex>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>

namespace sorvane
{

using LinkClock = std::chrono::steady_clock;

// Frames are numbered from 1 in the order they are handed to the link.
using FrameNumber = std::uint64_t;

// When the last frames handed to the link were finished: written to the line,
// or skipped because they were handed over while the link was not connected.
class FrameDepartures
{
public:
    void record(FrameNumber frame, LinkClock::time_point when)
    {
        const QMutexLocker lock(&mutex_);
        Entry& entry = ring_[frame % ring_.size()];
        entry = {frame, when};
        if (frame > last_)
            last_ = frame;
    }
    // Nothing while the frame has not left; a frame so old that it is no
    // longer held counts as having left long ago.
    std::optional<LinkClock::time_point> of(FrameNumber frame) const
    {
        const QMutexLocker lock(&mutex_);
        const Entry& entry = ring_[frame % ring_.size()];
        if (entry.frame == frame)
            return entry.when;
        if (frame + ring_.size() <= last_)
            return LinkClock::time_point{};
        return std::nullopt;
    }

private:
    struct Entry {
        FrameNumber frame = 0;
        LinkClock::time_point when{};
    };
    mutable QMutex mutex_;
    std::array<Entry, 256> ring_{};
    FrameNumber last_ = 0;
};

struct LinkShared {
    // Frames handed to the link and not yet finished.
    std::atomic<int> framesPending{0};
    FrameDepartures departures;
    // What the link writes and reads, for the bus monitor while it is open.
    LinkTap tap;
};

} // namespace sorvane
