// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// sorvane-ctl serve: the web remote on a computer left by the racks. The
// group is brought online as its window's Online does, the remote serves the
// pages until a stop is asked (Ctrl-C, SIGTERM), then the connections end as
// at the program's exit.

#include <QTextStream>

namespace sorvane::ctl
{

class CtlBus;
struct Options;

// The exit status: ExitOk after a stop, ExitFailed when it cannot listen.
int RunServe(CtlBus& bus, const Options& options, QTextStream& out, QTextStream& err);

} // namespace sorvane::ctl
