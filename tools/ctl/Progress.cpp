// SPDX-License-Identifier: GPL-3.0-or-later
#include "Progress.h"

#include <algorithm>
#include <unistd.h>

namespace sorvane::ctl
{

namespace
{
constexpr int BarWidth = 30;
}

// The stream counts as a terminal only when isatty on its descriptor returns 1; a pipe, a file or
// an isatty error all give plain-line mode.
Progress::Progress(std::FILE* stream) : Progress(stream, ::isatty(::fileno(stream)) == 1) {}

void Progress::begin(const QString& what, int transfers)
{
    what_ = what;
    // At least one transfer is assumed, so the division in setPercent never divides by zero or by
    // a negative count.
    transfers_ = std::max(1, transfers);
    transfer_ = 0;
    percent_ = 0;
    stepShare_ = 0;
    draw();
}

void Progress::setPercent(int percent)
{
    const int clamped = std::clamp(percent, 0, 100);
    // A repeated value changes nothing, so a 0 that follows a 0 does not count as another
    // transfer.
    if (clamped == percent_)
        return;
    // A drop to 0 from a non-zero value ends the running transfer; the bar is not redrawn, since
    // the share shown so far stays.
    if (clamped == 0) {
        // The transfer ended; the next one takes the step on from here.
        ++transfer_;
        percent_ = 0;
        return;
    }
    percent_ = clamped;
    // Retries beyond the expected transfers hold the step where it is.
    const double share = std::min(1.0, (transfer_ + percent_ / 100.0) / transfers_);
    // Only a share above the one already shown redraws, which is what keeps the bar from running
    // back.
    if (share <= stepShare_)
        return;
    stepShare_ = share;
    draw();
}

void Progress::step()
{
    ++done_;
    transfer_ = 0;
    percent_ = 0;
    stepShare_ = 0;
    draw();
}

void Progress::finish(const QString& note)
{
    // The bar moves on first; off a terminal the "what: note" line follows.
    step();
    say(note);
}

void Progress::say(const QString& note)
{
    // On a terminal the bar alone tells progress, so notes are dropped.
    if (terminal_)
        return;
    std::fprintf(stream_, "%s: %s\n", qPrintable(what_), qPrintable(note));
    std::fflush(stream_);
}

void Progress::failure(const QString& line)
{
    // The bar is erased, the failure goes on a line of its own, and the bar is drawn again below
    // it.
    clearBar();
    std::fprintf(stream_, "sorvane-ctl: %s\n", qPrintable(line));
    std::fflush(stream_);
    draw();
}

void Progress::close()
{
    if (terminal_ && drawn_) {
        std::fputc('\n', stream_);
        std::fflush(stream_);
    }
    drawn_ = false;
}

void Progress::clearBar()
{
    // Carriage return and the ANSI erase-to-end-of-line sequence wipe the bar without leaving a
    // line.
    if (terminal_ && drawn_)
        std::fputs("\r\033[K", stream_);
}

void Progress::draw()
{
    if (!terminal_)
        return;
    // For example, total_ 4, done_ 1 and stepShare_ 0.5 give 1.5 / 4 = 0.375, so 11 of 30 marks
    // (11.25 cut down). With no total the bar shows only the current step.
    const double share =
        total_ > 0 ? std::min(1.0, (done_ + stepShare_) / total_) : stepShare_;
    const int filled = static_cast<int>(share * BarWidth);
    const QString bar =
        QString(filled, QLatin1Char('#')) + QString(BarWidth - filled, QLatin1Char(' '));
    const QString count = total_ > 0 ? QStringLiteral(" %1/%2").arg(done_).arg(total_) : QString();
    // No newline is written, so each draw overwrites the last on the same line; close() ends that
    // line.
    std::fprintf(stream_, "\r\033[K[%s]%s %s", qPrintable(bar), qPrintable(count),
                 qPrintable(what_));
    std::fflush(stream_);
    drawn_ = true;
}

} // namespace sorvane::ctl
