// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The system's HTML Help on Windows, reached through HHCTRL.OCX.

#include <QString>

class QWidget;

namespace sorvane::windowshelp
{

// Each returns an empty text when the request was made, else the failure:
// "HHCtrl.OCX not installed!\r HTMLHELP cannot displayed!" or
// "Function HTMLHELP cannot loaded!".
QString CloseAll();
QString DisplayTopic(QWidget* owner, const QString& file);
QString DisplayIndex(QWidget* owner, const QString& topicPath, const QString& keyword);

} // namespace sorvane::windowshelp
