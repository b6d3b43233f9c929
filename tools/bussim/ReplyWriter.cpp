// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReplyWriter.h"

#include <QSocketNotifier>
#include <cerrno>
#include <unistd.h>

namespace sorvane::bussim
{

namespace
{
// 57600 baud, 10 bits per byte with start and stop bit.
constexpr std::chrono::nanoseconds kByteTime{1'000'000'000LL * 10 / 57600};
// Replies nobody reads pile up in the pseudo-terminal; past this they are dropped.
constexpr qsizetype kMaxQueuedOutput = 64 * 1024;

// Rounds up so a timer never fires before the due time, and clamps past times to 0: 1.2 ms gives
// 2, -3 ms gives 0.
int CeilMs(std::chrono::nanoseconds span)
{
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(span).count();
    return static_cast<int>(ms < 0 ? 0 : ms);
}
} // namespace

ReplyWriter::ReplyWriter(int latencyMs, bool pace, ReplyFaults faults, std::uint32_t seed,
                         QObject* parent)
    : QObject(parent), latency_(latencyMs), pace_(pace), faults_(faults), random_(seed)
{
    // Both timers are single-shot and re-armed for each next due reply or paced byte; the precise
    // type keeps millisecond waits from being coarsened.
    releaseTimer_.setSingleShot(true);
    releaseTimer_.setTimerType(Qt::PreciseTimer);
    connect(&releaseTimer_, &QTimer::timeout, this, &ReplyWriter::releaseDueReplies);
    paceTimer_.setSingleShot(true);
    paceTimer_.setTimerType(Qt::PreciseTimer);
    connect(&paceTimer_, &QTimer::timeout, this, &ReplyWriter::writeOut);
}

ReplyWriter::~ReplyWriter() = default;

void ReplyWriter::setLine(int fd)
{
    discardQueued();
    if (writable_)
        writable_->deleteLater(); // already disabled by discardQueued()
    writable_ = nullptr;
    fd_ = fd;
    if (fd_ < 0)
        return;
    // Starts disabled and is only enabled after a write could not finish, since a writable
    // pseudo-terminal would otherwise signal over and over.
    writable_ = new QSocketNotifier(fd_, QSocketNotifier::Write, this);
    writable_->setEnabled(false);
    connect(writable_, &QSocketNotifier::activated, this, [this] {
        // Disabled before writing, so it fires once per blocked write; writeOut() enables it again
        // if the line is still full.
        writable_->setEnabled(false);
        writeOut();
    });
}

void ReplyWriter::discardQueued()
{
    delayed_.clear();
    output_.clear();
    releaseTimer_.stop();
    paceTimer_.stop();
    // Ends the current burst so the next reply starts a new pace; wireFreeAt_ is kept, so that
    // reply still waits for bytes already on the wire.
    pacing_ = false;
    if (writable_)
        writable_->setEnabled(false);
}

void ReplyWriter::send(QByteArray frame)
{
    if (fd_ < 0)
        return; // the line is down
    // Draw both numbers for every reply so that a seed gives the same faults whatever
    // the rates are changed to.
    std::uniform_real_distribution<double> chance(0.0, 1.0);
    const double dropDraw = chance(random_);
    const double corruptDraw = chance(random_);
    if (dropDraw < faults_.dropRate) {
        if (observer_)
            observer_(frame, Fate::Dropped);
        return;
    }
    Fate fate = Fate::Sent;
    if (corruptDraw < faults_.corruptRate && !frame.isEmpty()) {
        std::uniform_int_distribution<qsizetype> position(0, frame.size() - 1);
        // The mask is never 0, so the chosen byte always changes.
        std::uniform_int_distribution<int> mask(1, 255);
        const qsizetype at = position(random_);
        frame[at] = static_cast<char>(static_cast<std::uint8_t>(frame[at]) ^ mask(random_));
        fate = Fate::Corrupted;
    }
    // The observer sees the frame as it will go out, corruption included, at send time rather than
    // when it is written.
    if (observer_)
        observer_(frame, fate);
    delayed_.push_back({Clock::now() + latency_, std::move(frame)});
    // Every reply waits the same latency, so due times only grow and the front is the earliest;
    // when the queue was not empty, a release is already pending.
    if (delayed_.size() == 1)
        scheduleRelease();
}

void ReplyWriter::scheduleRelease()
{
    if (delayed_.empty())
        return;
    const auto wait = delayed_.front().due - Clock::now();
    if (wait <= std::chrono::nanoseconds::zero()) {
        releaseDueReplies();
        return;
    }
    releaseTimer_.start(CeilMs(wait));
}

void ReplyWriter::releaseDueReplies()
{
    const auto now = Clock::now();
    while (!delayed_.empty() && delayed_.front().due <= now) {
        // A frame that would take queued output past 64 KiB is dropped whole, without telling the
        // observer, while a later smaller one may still fit.
        if (output_.size() + delayed_.front().frame.size() <= kMaxQueuedOutput)
            output_.append(delayed_.front().frame);
        delayed_.pop_front();
    }
    writeOut();
    if (!delayed_.empty() && !releaseTimer_.isActive())
        releaseTimer_.start(CeilMs(delayed_.front().due - now));
}

// How many bytes the wire could have carried by now that it has not carried yet.
std::size_t ReplyWriter::pacedBudget(Clock::time_point now)
{
    if (!pacing_) {
        // A new burst starts no earlier than the moment the last byte of the previous one
        // finished.
        paceStart_ = std::max(now, wireFreeAt_);
        pacedBytes_ = 0;
        pacing_ = true;
    }
    if (now < paceStart_)
        return 0;
    // A byte counts once it has started: at paceStart_ the budget is 1, and 1 ms later it is
    // 1,000,000 / 173,611 = 5, plus 1, giving 6 bytes.
    const auto started = static_cast<std::size_t>((now - paceStart_) / kByteTime) + 1;
    return started > pacedBytes_ ? started - pacedBytes_ : 0;
}

void ReplyWriter::writeOut()
{
    if (fd_ < 0 || output_.isEmpty())
        return;
    const auto now = Clock::now();
    std::size_t wanted = static_cast<std::size_t>(output_.size());
    if (pace_)
        wanted = std::min(wanted, pacedBudget(now));
    if (wanted > 0) {
        const ssize_t written = ::write(fd_, output_.constData(), wanted);
        if (written < 0) {
            // A full line or an interrupted call keeps output_ and waits for the write notifier.
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
                writable_->setEnabled(true); // resume when the line drains
                return;
            }
            // The line is gone; what was due is lost, as on a real wire.
            output_.clear();
            pacing_ = false;
            return;
        }
        output_.remove(0, static_cast<qsizetype>(written));
        pacedBytes_ += static_cast<std::size_t>(written);
        if (static_cast<std::size_t>(written) < wanted) {
            writable_->setEnabled(true);
            return;
        }
    }
    if (!pace_)
        return;
    // At wire speed a 27-byte reply frame needs 27 * 173,611 ns, about 4.7 ms.
    const auto nextByteAt = paceStart_ + kByteTime * static_cast<long long>(pacedBytes_);
    if (output_.isEmpty()) {
        wireFreeAt_ = nextByteAt;
        pacing_ = false;
        return;
    }
    // At least 1 ms, so a due time already reached does not start a zero-length timer.
    paceTimer_.start(std::max(1, CeilMs(nextByteAt - now)));
}

} // namespace sorvane::bussim
