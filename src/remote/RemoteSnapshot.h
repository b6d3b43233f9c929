// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the remote page is sent about the state: the open groups, one channel's
// settings with its response curves, and the single device's meters. Each is a
// whole message; the hub compares the text with what a page got last.

#include "session/AppState.h"

#include <QJsonObject>
#include <QString>

namespace sorvane
{

// Points of each curve, log-spaced over 20 Hz .. 20 kHz.
inline constexpr int RemoteCurvePoints = 150;

QJsonObject GroupsMessage(const AppState& state, const QString& busyTitle);
QJsonObject ChannelMessage(const AppState& state, int group, int channel);
QJsonObject MetersMessage(const LevelReadings& levels);
QJsonObject HelloMessage(const QString& language, bool allowChanges);
// The frequency tables the page's sliders step through, sent once to each
// page, so that the page and the program always count the same steps.
const QString& TablesText();

// The message as one compact JSON text.
QString MessageText(const QJsonObject& message);

// Whether the group is open (it has a window).
bool GroupIsOpen(const AppState& state, int group);
bool GroupIsOnline(const AppState& state, int group);

} // namespace sorvane
