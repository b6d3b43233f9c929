// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Everything the program keeps for its whole run: the link's mode and
// counters, the groups, the parameter sets and program images, the language.
// The main window owns one; the windows and the device operations read and
// write it. Tests build it without any window. No command is kept here: a
// command is a value handed to the sender.

#include "link/LinkShared.h"
#include "model/GroupTable.h"
#include "model/ParameterStore.h"
#include "model/ProgramImage.h"
#include "session/LinkMode.h"

#include <QString>

namespace sorvane
{

// The single device's latest level meters (0..8) and temperature, as the level
// display last showed them; `serial` counts every new reading.
struct LevelReadings {
    int input = 0;
    int high = 0;
    int low = 0;
    int temperature = 0;
    unsigned serial = 0;
};

struct AppState {
    // Link
    LinkShared link;
    LinkMode mode;
    int idleCounter = 0;    // raised every 50 ms by the level display, reset by every command
    int unsavedChanges = 0; // FlagOn after any parameter command

    // Groups and parameters
    GroupTable groups;
    ParameterStore params;
    ProgramImage writeImage{};
    ProgramImage readImage{};
    int currentProgram = 0;
    int connectId = 1; // the device the single-device group connects to

    // Shell
    int language = 0;   // 0 English, 100 Chinese
    int portNumber = 1; // "COM" + n
    QString statusText; // the status bar's link text
    LevelReadings levels;
};

} // namespace sorvane
