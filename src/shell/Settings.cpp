// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/Settings.h"

namespace sorvane
{

namespace
{
const char* const Organisation = "HalvikAMP";
const char* const LanguageKey = "LANGUAGE/LAN";
} // namespace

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
    const int flag = settings.value(LanguageKey).toInt(&ok);
    return ok ? flag : 0;
}

void SaveLanguage(QSettings& settings, int flag)
{
    settings.setValue(LanguageKey, flag);
    settings.sync();
}

QString LoadInstallPath(QSettings& settings)
{
    return settings.value("PATH/installpath").toString();
}

} // namespace sorvane
