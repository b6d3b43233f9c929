#pragma once

// What the long-running device operations work with: the state, the link,
// and the few things they show in windows they do not own. Windows fill in the
// hooks; tests leave them empty or record what they receive.

#include "session/AppState.h"
#include "session/DeviceLink.h"

#include <functional>

namespace sorvane
{

struct ShellHooks {
    std::function<void(int)> setProgress;                // the main progress gauge, 0..100
    std::function<void(int)> setOnlineLed;               // the status bar's online gauge
    std::function<void(const QString&)> showProgramName; // the toolbar's "Program:" label
    // Sets a group window's array gain slider without sending anything.
    std::function<void(int group, int position)> setArrayGainPosition;
    // When this holds, a program read ends before its next block (the
    // command-line tool's Ctrl-C); the read then counts as failed.
    std::function<bool()> stopRequested;
};

struct Session {
    AppState& state;
    DeviceLink& link;
    ShellHooks hooks;

    void progress(int value) const
    {
        if (hooks.setProgress)
            hooks.setProgress(value);
    }

    // The wait before a look at the reply table: once the frames handed to the
    // link have left, ms with events running; then every byte received so far
    // is parsed. A reply that reached the port in time counts however late
    // either thread got to it.
    void wait(int ms) const;

    // Waits in steps of stepMs, events running, until every frame handed to the
    // link is finished, then parses what was received as wait() does. The link
    // always finishes its frames; the limit only guards against waiting forever
    // on a line that has stopped.
    void waitForFrames(int stepMs, int threshold = 0) const;

    // Lets the frames already handed over reach the wire, then stops the link
    // writing: a frame only goes out while the link is connected when it starts.
    void disconnectLinkAfterFrames() const;
};

} // namespace sorvane
