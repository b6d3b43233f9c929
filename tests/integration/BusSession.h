// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A session on the simulated bus: the simulator with a frame log, the real
// link on its pseudo-terminal, and the hooks recorded.

#include "BusLogReader.h"
#include "BusSimHarness.h"
#include "TestClock.h"
#include "link/QtSerialLine.h"
#include "session/Session.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace sorvane::test
{

// The most real time a fixed wait of an operation takes on the simulated bus.
inline constexpr int BusClockMs = 25;

struct BusSession {
    QTemporaryDir dir;
    bussimtest::BusSim sim;
    std::unique_ptr<BusLogReader> log;
    AppState state;
    std::unique_ptr<DeviceLink> link;
    std::unique_ptr<Session> session;
    TestClock* clock = nullptr;

    QList<int> progress;
    QString programName;
    QList<int> onlineLed;
    QList<std::pair<int, int>> arrayGain;

    bool start(const QStringList& arguments)
    {
        const QString logPath = dir.filePath("bus.log");
        const QString linkPath = dir.filePath("bus");
        if (!sim.start(arguments + QStringList{"--log", logPath, "--link", linkPath}, false))
            return false;
        log = std::make_unique<BusLogReader>(logPath);
        link = std::make_unique<DeviceLink>(state, [] { return std::make_unique<QtSerialLine>(); });
        link->setDevicePath(linkPath);
        session = std::make_unique<Session>(state, *link);
        // The fixed waits pass in a few real milliseconds: the devices on the
        // simulated bus still answer in their time.
        clock = &UseTestClock(*session, BusClockMs);
        auto& hooks = session->hooks;
        hooks.setProgress = [this](int value) { progress.append(value); };
        hooks.showProgramName = [this](const QString& name) { programName = name; };
        hooks.setOnlineLed = [this](int value) { onlineLed.append(value); };
        hooks.setArrayGainPosition = [this](int group, int position) {
            arrayGain.append({group, position});
        };
        return true;
    }

    // Frames the program sent with the given command, from frame number `from` on.
    QList<LoggedFrame> framesWith(int command, qsizetype from = 0) const
    {
        return log->framesWith(command, from);
    }

    // The frame number after the last one with this command and index: where
    // the next operation's frames start once that one is logged.
    qsizetype framesAfterLast(int command, int index) const
    {
        const auto frames = log->frames();
        for (qsizetype i = frames.size(); i > 0; --i) {
            if (frames[i - 1].command == command && frames[i - 1].index == index)
                return i;
        }
        return 0;
    }

    // The presence queries of each scan or search, one list per run: a run
    // probes upwards, so a probe to a lower ID starts the next run.
    QList<QList<LoggedFrame>> probeRuns() const
    {
        QList<QList<LoggedFrame>> runs;
        int last = 256;
        for (const auto& frame : framesWith(Cmd::Presence)) {
            if (frame.device < last)
                runs.append(QList<LoggedFrame>{});
            runs.last().append(frame);
            last = frame.device;
        }
        return runs;
    }
};

} // namespace sorvane::test
