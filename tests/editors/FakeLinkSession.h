// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A session on the in-process fake line, with group 1 online and device 5 as
// its member: enough for an editor to send, and to read back what it sent.

#include "FakeSerialLine.h"
#include "OnlineGroup.h"
#include "TestClock.h"
#include "WireFrames.h"
#include "link/WaitPumping.h"
#include "session/Session.h"

namespace sorvane::test
{

struct FakeLinkSession {
    static constexpr int Group = 1;
    static constexpr int Device = 5;

    std::shared_ptr<FakeLineControl> line = std::make_shared<FakeLineControl>();
    AppState state;
    std::unique_ptr<DeviceLink> link;
    std::unique_ptr<Session> session;

    FakeLinkSession()
    {
        LinkTiming timing;
        timing.bytePause = std::chrono::microseconds(0);
        link = std::make_unique<DeviceLink>(state, FakeLineFactory(line), timing);
        session = std::make_unique<Session>(state, *link, std::make_unique<TestClock>());
        MarkGroupOnline(state, Group, Device);
        link->openPort();
    }

    // The packets put on the line since the last call, once the link is idle.
    QList<WirePacket> sent()
    {
        link->waitForFrames(1);
        return PacketsOnWire(line->takeWritten());
    }
};

} // namespace sorvane::test
