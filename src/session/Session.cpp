#include "session/Session.h"

#include "link/WaitPumping.h"

#include <QElapsedTimer>

namespace sorvane
{

namespace
{
constexpr qint64 LongestFrameWaitMs = 5000;
}

void Session::waitForFrames(int stepMs, int threshold) const
{
    QElapsedTimer clock;
    clock.start();
    while (state.link.framesPending.load() > threshold && clock.elapsed() < LongestFrameWaitMs)
        WaitPumping(stepMs);
}

void Session::disconnectLinkAfterFrames() const
{
    waitForFrames(1);
    state.link.linkConnected = 0;
}

} // namespace sorvane
