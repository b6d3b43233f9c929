// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The stored settings: on Windows the registry key Software\HalvikAMP of the
// current user (the local machine's key as the fallback for reading),
// elsewhere an INI file in the user's configuration folder with the same groups
// and names (the system-wide file as the fallback).

#include <QSettings>
#include <memory>

namespace sorvane
{

std::unique_ptr<QSettings> OpenSettings();

// LANGUAGE/LAN: 0 English, 100 Chinese. A missing value keeps `current`; an
// unreadable one reads as English.
int LoadLanguage(QSettings& settings, int current);
void SaveLanguage(QSettings& settings, int flag);

// PATH/installpath: a second folder to look for the help file in.
QString LoadInstallPath(QSettings& settings);

} // namespace sorvane
