// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a command did and what failed, for the exit status, the --json output
// and the one-line reasons on stderr.

#include "CtlOptions.h"
#include "Progress.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace sorvane::ctl
{

class CtlBus;

struct Report {
    QJsonArray done;
    QStringList failures;
    bool stopped = false;

    int exitStatus() const;
    QJsonObject json() const;
};

// "device 5 slot 3", "device 5 working settings": how failures name a slot.
QString SlotText(int id, int slot);

// What every command works with.
struct Work {
    CtlBus& bus;
    Progress& progress;
    Report& report;

    void fail(const QString& line);
    // True once Ctrl-C came; the report then says the work was stopped.
    bool stopping();
};

} // namespace sorvane::ctl
