// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Editor windows on the simulated bus: a session whose group 1 is online with
// device 5 as its member, and what the editor windows need around them.

#include "BusSession.h"
#include "DeviceProgram.h"
#include "OnlineGroup.h"
#include "ScriptedPrompts.h"
#include "editors/EditorCaptions.h"
#include "programs/ProgramTransfer.h"
#include "shell/HelpCommands.h"

#include <QSettings>
#include <QTimer>

namespace sorvane::test
{

inline constexpr int EditorGroup = 1;
inline constexpr int EditorDevice = 5;

struct EditorsOnBus : BusSession {
    std::unique_ptr<QSettings> settings;
    ScriptedPrompts prompts;
    std::unique_ptr<HelpCommands> help;

    // Starts the bus with device 5 (and any further arguments) and brings
    // group 1 online with it, as going online leaves it.
    bool startOnline(const QStringList& extraArguments = {})
    {
        if (!start(QStringList{"--ids", QString::number(EditorDevice)} + extraArguments))
            return false;
        settings = std::make_unique<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
        help = std::make_unique<HelpCommands>(*settings, prompts, nullptr);
        help->programFolder = dir.path(); // no help file there
        MarkGroupOnline(state, EditorGroup, EditorDevice);
        return link->openPort();
    }

    // Waits until the link has put every frame handed to it on the wire and
    // the simulator has logged them; returns the frames logged since `from`.
    QList<LoggedFrame> framesSince(int from)
    {
        link->waitForFrames(1);
        QTest::qWait(60);
        return log->frames().mid(from);
    }

    // The working settings device 5 now holds (program 0), read back block by
    // block; empty when the read did not complete. A read gives up on a block
    // after a few short waits, which a starved simulator can miss, so it is
    // tried a few times.
    QByteArray deviceSettings()
    {
        const auto image = ReadDeviceProgram(*session, EditorGroup, EditorDevice, WorkingSettings);
        return image ? ProgramImageBytes(*image) : QByteArray();
    }
};

// One editor window on such a bus. Its send timer can be stopped so that the
// test serves the ticks by hand.
template <typename Window, EditorKind Kind> struct EditorWindowOnBus : EditorsOnBus {
    std::unique_ptr<Window> window;

    bool startWindow()
    {
        if (!startOnline())
            return false;
        window = std::make_unique<Window>(*session, *help);
        return true;
    }

    // Opens the window for the channel and waits until it is active; with
    // `handTicks` its send timer is stopped.
    bool open(int channel, bool handTicks = true)
    {
        window->prepare(EditorGroup, channel, EditorCaptionSource(Kind, channel));
        window->show();
        window->activateWindow();
        if (handTicks)
            window->sendTimer().stop();
        return QTest::qWaitForWindowActive(window.get());
    }

    // One tick of the send timer, once the link is idle.
    void tick()
    {
        link->waitForFrames(1);
        window->editor().tick();
    }

    template <typename T> T* control(const char* name)
    {
        return window->template findChild<T*>(QString::fromLatin1(name));
    }
};

} // namespace sorvane::test
