// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a main window under test is started with: its settings in a file of
// the test's own, a serial line that goes nowhere, scripted prompts and no
// ports on the system.

#include "FakeSerialLine.h"
#include "ScriptedPrompts.h"
#include "shell/MainWindow.h"

#include <QSettings>

namespace sorvane::test
{

inline MainWindowServices FakeMainWindowServices(const QString& iniPath)
{
    MainWindowServices services;
    services.settings = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
    services.lineFactory = FakeLineFactory(std::make_shared<FakeLineControl>());
    services.prompts = std::make_unique<ScriptedPrompts>();
    services.systemPorts = [] { return QStringList(); };
    return services;
}

} // namespace sorvane::test
