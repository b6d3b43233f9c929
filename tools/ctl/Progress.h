#pragma once

// What sorvane-ctl tells on stderr while it works: on a terminal one bar that
// redraws itself, otherwise one plain line per finished step, so a log stays
// readable. Failures are always whole lines.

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
    // The step being worked on (shown on the bar only).
    void begin(const QString& what);
    // The transfer's own progress within the step, 0..100.
    void setPercent(int percent);
    // A step done: the bar moves on; as a line: "what: note".
    void finish(const QString& note);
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
    int percent_ = 0;
    QString what_;
    bool drawn_ = false;
};

} // namespace sorvane::ctl
