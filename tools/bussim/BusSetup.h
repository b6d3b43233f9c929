// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Builds the simulated devices in the state the command line asks for.

#include "Options.h"
#include "SimulatedBus.h"

#include <QString>

namespace sorvane::bussim
{

// False with a one-line error when a program file cannot be used.
bool SetUpBus(const BusOptions& options, SimulatedBus& bus, QString* error);

} // namespace sorvane::bussim
