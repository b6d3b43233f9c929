// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The remote page's messages: one text frame read into a typed request, or an
// error text when it is malformed or a value lies outside what the editors
// allow. Values come back in the units and steps the editors take, checked
// and quantised by the editors' own limits and functions.

#include <QJsonValue>
#include <QString>
#include <variant>

namespace sorvane
{

// Longer messages are refused unread.
inline constexpr qsizetype RemoteMessageLimit = 4096;
inline constexpr int RemoteChannelCount = 3; // 1 In, 2 High, 3 Low

struct WatchRequest {
    int group = 1;
    int channel = 1;
};

enum class RemoteParam {
    Level,        // tenths of a dB
    Mute,         // flag
    Polarity,     // flag: inverted
    Delay,        // delay slider step
    Limiter,      // threshold in whole dB, or off
    PeqFrequency, // Hz on the band frequency grid
    PeqGain,      // dB in whole tenths
    PeqQ,         // Q
    PeqFlat,      // flag
    HighPass,     // Hz
    LowPass,      // Hz
};

struct SetRequest {
    int group = 1;
    int channel = 1;
    RemoteParam param = RemoteParam::Level;
    int band = 0;        // 1..5 for the PEQ parameters
    double number = 0.0; // the value of a numeric parameter
    int step = 0;        // the level's tenths, the delay's step, the limiter's dB
    bool flag = false;   // mute, polarity, FLAT
    bool off = false;    // the limiter switched off
};

struct ProgramsRequest {
    int group = 1;
};

struct RecallRequest {
    int group = 1;
    int slot = 1;
};

using RemoteRequest = std::variant<WatchRequest, SetRequest, ProgramsRequest, RecallRequest>;

struct RemoteMessage {
    QJsonValue id;           // the page's id when it is a number, else null
    RemoteRequest request{}; // valid when error is empty
    QString error;           // why the message was refused

    bool ok() const { return error.isEmpty(); }
};

RemoteMessage ParseRemoteMessage(const QString& text);

// The group a request is about.
int RequestGroup(const RemoteRequest& request);

} // namespace sorvane
