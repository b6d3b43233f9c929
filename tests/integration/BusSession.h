#pragma once

// A session on the simulated bus: the simulator with a frame log, the real
// link on its pseudo-terminal, and the hooks recorded.

#include "BusLogReader.h"
#include "BusSimHarness.h"
#include "link/QtSerialLine.h"
#include "session/Session.h"

#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace sorvane::test
{

struct BusSession {
    QTemporaryDir dir;
    bussimtest::BusSim sim;
    std::unique_ptr<BusLogReader> log;
    AppState state;
    std::unique_ptr<DeviceLink> link;
    std::unique_ptr<Session> session;
    std::optional<int> activeTag;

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
        link->activeGroupTag = [this] { return activeTag; };
        session = std::make_unique<Session>(Session{state, *link, {}});
        auto& hooks = session->hooks;
        hooks.setProgress = [this](int value) { progress.append(value); };
        hooks.showProgramName = [this](const QString& name) { programName = name; };
        hooks.setOnlineLed = [this](int value) { onlineLed.append(value); };
        hooks.setArrayGainPosition = [this](int group, int position) {
            arrayGain.append({group, position});
        };
        return true;
    }

    // Frames the program sent with the given command.
    QList<LoggedFrame> framesWith(int command) const
    {
        QList<LoggedFrame> found;
        for (const auto& frame : log->frames()) {
            if (frame.command == command)
                found.append(frame);
        }
        return found;
    }
};

} // namespace sorvane::test
