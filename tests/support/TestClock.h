// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The operations' clock for tests: each fixed wait is recorded and passes
// without its real time, so a 16 s recall or the pauses of an Offline take
// none. On the simulated bus a wait may pass a few real milliseconds, so that
// devices answering meanwhile are heard as they would be.

#include "link/WaitPumping.h"
#include "session/Session.h"

#include <QList>
#include <algorithm>
#include <memory>

namespace sorvane::test
{

class TestClock final : public OperationClock
{
public:
    explicit TestClock(int realMsAtMost = 0) : realMsAtMost_(realMsAtMost) {}

    void sleep(int ms) override
    {
        waits.append(ms);
        elapsedMs += ms;
        if (realMsAtMost_ > 0)
            WaitPumping(std::min(ms, realMsAtMost_));
        else
            PumpMessages();
    }

    QList<int> waits;        // every fixed wait, in order
    long long elapsedMs = 0; // their sum: the time they stand for

private:
    int realMsAtMost_;
};

// Puts a test clock into the session; the session owns it.
inline TestClock& UseTestClock(Session& session, int realMsAtMost = 0)
{
    auto clock = std::make_unique<TestClock>(realMsAtMost);
    TestClock& held = *clock;
    session.setClock(std::move(clock));
    return held;
}

// Runs the step as an operation on the session's bus, as a window would.
inline void Operate(Session& session, const std::function<void(Operation&)>& step)
{
    session.bus().run(QStringLiteral("test"), nullptr, step);
}

} // namespace sorvane::test
