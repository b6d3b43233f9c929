#include "Progress.h"

#include <algorithm>
#include <unistd.h>

namespace sorvane::ctl
{

namespace
{
constexpr int BarWidth = 30;
}

Progress::Progress(std::FILE* stream) : Progress(stream, ::isatty(::fileno(stream)) == 1) {}

void Progress::begin(const QString& what)
{
    what_ = what;
    percent_ = 0;
    draw();
}

void Progress::setPercent(int percent)
{
    const int clamped = std::clamp(percent, 0, 100);
    if (clamped == percent_ || clamped == 0)
        return;
    percent_ = clamped;
    draw();
}

void Progress::finish(const QString& note)
{
    ++done_;
    percent_ = 0;
    if (terminal_) {
        draw();
        return;
    }
    std::fprintf(stream_, "%s: %s\n", qPrintable(what_), qPrintable(note));
    std::fflush(stream_);
}

void Progress::failure(const QString& line)
{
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
    if (terminal_ && drawn_)
        std::fputs("\r\033[K", stream_);
}

void Progress::draw()
{
    if (!terminal_)
        return;
    const double share =
        total_ > 0 ? std::min(1.0, (done_ + percent_ / 100.0) / total_) : percent_ / 100.0;
    const int filled = static_cast<int>(share * BarWidth);
    const QString bar =
        QString(filled, QLatin1Char('#')) + QString(BarWidth - filled, QLatin1Char(' '));
    const QString count = total_ > 0 ? QStringLiteral(" %1/%2").arg(done_).arg(total_) : QString();
    std::fprintf(stream_, "\r\033[K[%s]%s %s", qPrintable(bar), qPrintable(count),
                 qPrintable(what_));
    std::fflush(stream_);
    drawn_ = true;
}

} // namespace sorvane::ctl
