// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What sorvane-ctl tells on stderr while it works: on a terminal one bar that
// redraws itself, otherwise one plain line per finished step, so a log stays
// readable. Failures are always whole lines.
//
// The bar covers the whole run: `total` steps, each made of one or more
// transfers that report 0..100 and fall back to 0 when they end. Within a
// step the transfers share the step's part of the bar in turn, so the bar
// never runs back while the total stays.

#include <QString>
#include <cstdio>

namespace sorvane::ctl
{

class Progress
{
public:
    // A bar when the stream is a terminal.
    explicit Progress(std::FILE* stream);
    Progress(std::FILE* stream, bool terminal) : stream_(stream), terminal_(terminal) {}

    void setTotal(int steps) { total_ = steps; }
    // A new count on the bar: none of `steps` done yet.
    void restart(int steps)
    {
        total_ = steps;
        done_ = 0;
    }
    // The step being worked on (shown on the bar only), and how many
    // transfers it takes when all goes well.
    void begin(const QString& what, int transfers = 1);
    // The running transfer's progress, 0..100; 0 after more: it ended.
    void setPercent(int percent);
    // A step done, on the bar only.
    void step();
    // A step done: the bar moves on; as a line: "what: note".
    void finish(const QString& note);
    // "what: note" as a line off a terminal, without a step.
    void say(const QString& note);
    void failure(const QString& line);
    // Ends the bar's line.
    void close();

private:
    void draw();
    void clearBar();

    std::FILE* stream_;
    bool terminal_;
    int total_ = 0;
    int done_ = 0;
    int transfers_ = 1;   // expected in this step
    int transfer_ = 0;    // the running one, from 0
    int percent_ = 0;     // of the running transfer
    double stepShare_ = 0; // of this step shown so far, 0..1
    QString what_;
    bool drawn_ = false;
};

} // namespace sorvane::ctl
