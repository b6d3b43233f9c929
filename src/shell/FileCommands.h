// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// File > Open... and File > Save...: a setup file (.Pr2) read into the current
// group's parameter set, or that set written to one. The main window's menu
// items and tool buttons call these; tests drive them without the window.

#include <QString>
#include <functional>

class QWidget;

namespace sorvane
{

struct Session;
class UserPrompts;

class FileCommands
{
public:
    FileCommands(Session& session, UserPrompts& prompts, QWidget* parent = nullptr);

    // Asks for a file and applies it to the current group's set. The serial
    // port is closed while the chooser is shown when the link was connected,
    // and reopened afterwards. When the group's window is online, offers to
    // store the set in the device's current program and recall it.
    void open();

    // Asks for a name and writes the current group's set as "  Preset  ". An
    // existing file is replaced only when the person agrees; a refusal asks
    // for a name again. True when a file was written.
    bool save();

    // Stores the current set into a program slot of the group's devices and
    // recalls it there.
    std::function<void(int slot)> storeAndRecall;

private:
    // The group of the group window active last.
    int determineCurrentGroup();

    Session& session_;
    UserPrompts& prompts_;
    QWidget* parent_;
};

} // namespace sorvane
