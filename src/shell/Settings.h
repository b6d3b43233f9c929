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

// REMOTE/*: the web remote. It starts with the program only when
// startWithProgram was ticked; changes are allowed from the start only then.
inline constexpr int DefaultRemotePort = 8080;
inline constexpr int DefaultOscPort = 9000;
struct RemoteSettings {
    bool startWithProgram = false;
    QString address; // empty: all interfaces
    int port = DefaultRemotePort;
    bool allowChanges = false;
    int oscPort = DefaultOscPort; // the UDP port of OSC show control
    bool oscOn = false;           // OSC starts with the program too
};
// A port outside 1..65535 reads as the default.
RemoteSettings LoadRemoteSettings(QSettings& settings);
// Address and ports are kept for the next time; allowing changes and OSC
// being on are kept only with startWithProgram, so a remote switched on by
// hand starts as look only and without OSC.
void SaveRemoteSettings(QSettings& settings, const RemoteSettings& remote);

} // namespace sorvane
