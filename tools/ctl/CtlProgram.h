// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The whole of sorvane-ctl once the process runs: the command line read, the
// command run on the port it names, what goes to stdout and stderr, and the
// exit status. The program's main() gives it the real streams and clock;
// tests run it in-process on a clock of their own.

#include "session/OperationClock.h"

#include <QStringList>
#include <QTextStream>
#include <cstdio>
#include <functional>
#include <memory>

namespace sorvane::ctl
{

enum class ProgressStyle {
    Automatic, // a bar on a terminal, lines otherwise
    Bar,
    Lines,
};

struct CtlStreams {
    QTextStream& out;
    QTextStream& err;
    std::FILE* progress; // the progress bar or lines
    ProgressStyle progressStyle = ProgressStyle::Automatic;
};

// `portOpened` runs once the port is open, before any work (main() catches
// Ctrl-C from there on).
int RunCtlProgram(const QStringList& arguments, const CtlStreams& streams,
                  std::unique_ptr<OperationClock> clock = std::make_unique<PumpingClock>(),
                  const std::function<void()>& portOpened = {});

} // namespace sorvane::ctl
