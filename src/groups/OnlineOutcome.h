// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a scan or a connect found, and how the windows say it.

#include "model/GroupTable.h"

#include <QCoreApplication>
#include <QString>
#include <cstdint>
#include <vector>

namespace sorvane
{

struct OnlineOutcome {
    IdRange asked{};                    // the IDs probed
    std::vector<std::uint8_t> answered; // the IDs that answered, in any order
};

class OnlineOutcomeText
{
    Q_DECLARE_TR_FUNCTIONS(OnlineOutcomeText)
public:
    // "Found 3, 7, 12" (runs of three or more as "1-5"), or "No device
    // answered on IDs 33-64 (COM120)".
    static QString Of(const OnlineOutcome& outcome, const QString& portName);
    // A position lamp's tooltip and accessible name: "ID 35: answered",
    // "ID 35: no answer", or "ID 35" before it was asked.
    enum class LampState { NotAsked, Answered, Silent };
    static QString Lamp(int id, LampState state);
};

} // namespace sorvane
