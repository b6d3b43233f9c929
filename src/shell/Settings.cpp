// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Settings.h"

namespace sorvane
{

namespace
{
const char* const Organisation = "HalvikAMP";
const char* const LanguageKey = "LANGUAGE/LAN";
} // namespace

// On Windows NativeFormat means the registry, elsewhere an INI file. Both are per user and named
// by the organisation alone, with no application name.
std::unique_ptr<QSettings> OpenSettings()
{
#ifdef Q_OS_WIN
    const auto format = QSettings::NativeFormat;
#else
    const auto format = QSettings::IniFormat;
#endif
    return std::make_unique<QSettings>(format, QSettings::UserScope,
                                       QString::fromLatin1(Organisation));
}

int LoadLanguage(QSettings& settings, int current)
{
    if (!settings.contains(LanguageKey))
        return current;
    bool ok = false;
    // A stored value that is not a number gives 0, not `current`.
    const int flag = settings.value(LanguageKey).toInt(&ok);
    return ok ? flag : 0;
}

void SaveLanguage(QSettings& settings, int flag)
{
    settings.setValue(LanguageKey, flag);
    // sync writes the value now rather than at some later point.
    settings.sync();
}

QString LoadInstallPath(QSettings& settings)
{
    return settings.value("PATH/installpath").toString();
}

RemoteSettings LoadRemoteSettings(QSettings& settings)
{
    RemoteSettings remote;
    remote.startWithProgram = settings.value("REMOTE/startWithProgram", false).toBool();
    remote.address = settings.value("REMOTE/address").toString();
    bool ok = false;
    // ok is reused for the OSC port below. For example, a stored 70000 or a non-number both give
    // DefaultRemotePort.
    const int port = settings.value("REMOTE/port", DefaultRemotePort).toInt(&ok);
    remote.port = ok && port >= 1 && port <= 65535 ? port : DefaultRemotePort;
    // Allowing changes and OSC being on are read only when startWithProgram is set; otherwise they
    // load as false, whatever is stored.
    remote.allowChanges =
        remote.startWithProgram && settings.value("REMOTE/allowChanges", false).toBool();
    const int oscPort = settings.value("REMOTE/oscPort", DefaultOscPort).toInt(&ok);
    remote.oscPort = ok && oscPort >= 1 && oscPort <= 65535 ? oscPort : DefaultOscPort;
    remote.oscOn = remote.startWithProgram && settings.value("REMOTE/osc", false).toBool();
    return remote;
}

void SaveRemoteSettings(QSettings& settings, const RemoteSettings& remote)
{
    settings.setValue("REMOTE/startWithProgram", remote.startWithProgram);
    settings.setValue("REMOTE/address", remote.address);
    settings.setValue("REMOTE/port", remote.port);
    // These two are written as false unless startWithProgram is set, which matches how they are
    // read.
    settings.setValue("REMOTE/allowChanges", remote.startWithProgram && remote.allowChanges);
    settings.setValue("REMOTE/oscPort", remote.oscPort);
    settings.setValue("REMOTE/osc", remote.startWithProgram && remote.oscOn);
    settings.sync();
}

} // namespace sorvane
