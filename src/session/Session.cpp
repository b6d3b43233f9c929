#include "session/Session.h"

#include "link/WaitPumping.h"

#include <QElapsedTimer>

namespace sorvane
{

namespace
{
constexpr qint64 LongestFrameWaitMs = 5000;

void PumpWhileFramesPending(const LinkShared& link, int stepMs, int threshold)
{
    QElapsedTimer clock;
    clock.start();
    while (link.framesPending.load() > threshold && clock.elapsed() < LongestFrameWaitMs)
        WaitPumping(stepMs);
}
} // namespace

void Session::wait(int ms) const
{
    // A starved link thread may send late; the window opens when the frames
    // handed over have left, so every exchange gets its full time.
    PumpWhileFramesPending(state.link, 1, 0);
    WaitPumping(ms);
    link.takeInReceived();
}

void Session::waitForFrames(int stepMs, int threshold) const
{
    PumpWhileFramesPending(state.link, stepMs, threshold);
    link.takeInReceived();
}

void Session::disconnectLinkAfterFrames() const
{
    waitForFrames(1);
    state.link.linkConnected = 0;
}

} // namespace sorvane
