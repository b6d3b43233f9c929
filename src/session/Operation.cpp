// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Operation.h"

#include "link/WaitPumping.h"
#include "session/Session.h"

#include <algorithm>

namespace sorvane
{

namespace
{
using namespace std::chrono;

// Bounds how long listen waits for the link to report that the last frame departed before it gives
// up extending the window.
constexpr auto LongestDepartureWait = seconds(5);
} // namespace

Operation::Operation(Session& session, QString title, const QObject* owner)
    : session_(session), title_(std::move(title)), owner_(owner)
{
}

AppState& Operation::state() const
{
    return session_.state;
}

DeviceLink& Operation::link() const
{
    return session_.link;
}

// The checkpoint comes first, so a cancelled operation sends nothing more; a dropped command
// (number 0) keeps lastSent_ on the previous frame.
SentFrame Operation::send(const CommandPacket& command, int group, Reach reach)
{
    checkpoint();
    const SentFrame sent = session_.link.SendCommand(command, group, reach);
    if (sent.number != 0)
        lastSent_ = sent;
    return sent;
}

void Operation::waitUntil(LinkClock::time_point deadline) const
{
    // Rounded up; a deadline already passed gives no wait.
    const auto remaining = ceil<milliseconds>(deadline - LinkClock::now()).count();
    if (remaining > 0)
        WaitPumping(static_cast<int>(remaining));
}

// With ms 200, the frame handed over at t0 and departed at t0+150, the wait runs to t0+200 and
// then to t0+350; a frame departed at t0-50 adds no time.
void Operation::listen(int ms)
{
    const SentFrame sent = lastSent_;
    const milliseconds window(ms);
    waitUntil(LinkClock::now() + window);
    if (sent.number != 0) {
        auto departed = link().departureOf(sent.number);
        const auto giveUp = LinkClock::now() + LongestDepartureWait;
        while (!departed && LinkClock::now() < giveUp) {
            WaitPumping(1);
            departed = link().departureOf(sent.number);
        }
        // The device's time to answer starts when the frame has left.
        if (departed)
            waitUntil(*departed + window);
    }
    link().takeInReceived();
    checkpoint();
}

void Operation::pause(int ms)
{
    // The session's clock, so a test clock makes this instant.
    session_.clock().sleep(ms);
    checkpoint();
}

void Operation::waitForFrames(int stepMs, int threshold)
{
    link().waitForFrames(stepMs, threshold);
    checkpoint();
}

// Throws only outside every Uninterruptible part; inside one the cancel stays pending for the next
// checkpoint after it.
void Operation::checkpoint() const
{
    if (cancelRequested_ && uninterruptible_ == 0)
        throw OperationCancelled{};
}

void Operation::progress(int value) const
{
    session_.progress(value);
}

} // namespace sorvane
