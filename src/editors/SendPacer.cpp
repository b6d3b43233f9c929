// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/SendPacer.h"

#include <algorithm>

namespace sorvane
{

// A negative count gives no kinds, and every kind is then invalid and ignored.
SendPacer::SendPacer(int kinds, Gate gate, Send send)
    : kinds_(static_cast<std::size_t>(std::max(kinds, 0))), gate_(std::move(gate)),
      send_(std::move(send))
{
}

bool SendPacer::valid(int kind) const
{
    return kind >= 0 && static_cast<std::size_t>(kind) < kinds_.size();
}

void SendPacer::mark(int kind, int ticks)
{
    // A negative count is stored as 0, which unmarks the kind.
    if (valid(kind))
        kinds_[static_cast<std::size_t>(kind)].countdown = std::max(ticks, 0);
}

void SendPacer::setHeld(int kind, bool held)
{
    if (valid(kind))
        kinds_[static_cast<std::size_t>(kind)].held = held;
}

void SendPacer::clear()
{
    std::fill(kinds_.begin(), kinds_.end(), Pending{});
}

void SendPacer::flush()
{
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        const bool pending = kinds_[i].countdown > 0 || kinds_[i].held;
        // The kind is reset before the send, so a mark made from inside send_ survives the flush.
        kinds_[i] = Pending{};
        if (pending && send_)
            send_(static_cast<int>(i));
    }
}

int SendPacer::countdown(int kind) const
{
    return valid(kind) ? kinds_[static_cast<std::size_t>(kind)].countdown : 0;
}

bool SendPacer::isHeld(int kind) const
{
    return valid(kind) && kinds_[static_cast<std::size_t>(kind)].held;
}

bool SendPacer::idle() const
{
    return std::all_of(kinds_.begin(), kinds_.end(),
                       [](const Pending& p) { return p.countdown == 0 && !p.held; });
}

bool SendPacer::sendNow(int kind)
{
    // A refused or invalid kind returns false and leaves the countdown as it was.
    if (!valid(kind) || (gate_ && !gate_()))
        return false;
    if (send_)
        send_(kind);
    return true;
}

void SendPacer::tick()
{
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        Pending& pending = kinds_[i];
        if (pending.countdown == 0 && !pending.held)
            continue;
        // The count goes down whether or not the gate lets the send through. mark(k, 2) gives two
        // tries on the next two ticks, and a refused try is not repeated.
        if (pending.countdown > 0)
            --pending.countdown;
        sendNow(static_cast<int>(i));
    }
}

SendPacer::Gate SendPacer::Always()
{
    return [] { return true; };
}

SendPacer::Gate SendPacer::FewerFramesPendingThan(const LinkShared& link, int limit)
{
    // The gate keeps a reference to the link, which must outlive the pacer.
    return [&link, limit] { return link.framesPending.load() < limit; };
}

} // namespace sorvane
