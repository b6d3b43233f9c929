// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What main() does once the application object exists: the look, the
// window icon, the services and the main window, shown.

#include "shell/MainWindow.h"

#include <memory>

namespace sorvane
{

// The services of a real run: the settings file, the system's serial ports,
// message boxes that ask the person at the screen.
MainWindowServices RealServices();

// Creates and shows the main window; QApplication::exec() returns once it
// has closed, whatever other windows are open.
std::unique_ptr<MainWindow> StartProgram(MainWindowServices services);

} // namespace sorvane
