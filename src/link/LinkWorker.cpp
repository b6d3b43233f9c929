// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/LinkWorker.h"

#include "link/CommandPacket.h"

#include <thread>

namespace sorvane
{

namespace
{
// The receive buffer's size: never read more than this at once.
constexpr qint64 ReceiveChunk = 10000;

// A wait for the line to drain longer than this means the byte was still on
// its way when its pause was meant to be over; shorter ones are the call's
// own cost on a busy machine.
constexpr std::chrono::microseconds LateDrain{150};

bool NeedsExtraPause(const QByteArray& packet)
{
    const auto command = CommandOf(packet);
    return command == Cmd::HighPass || command == Cmd::LowPass;
}
} // namespace

LinkWorker::LinkWorker(LinkShared& shared, ReceiveInbox& inbox, SerialLineFactory factory,
                       LinkTiming timing)
    : shared_(shared), inbox_(inbox), factory_(std::move(factory)), timing_(std::move(timing)),
      hold_(this), reopenAfterError_(this), gather_(this)
{
    if (!timing_.paceClock)
        timing_.paceClock = std::make_shared<PaceClock>();
}

LinkWorker::~LinkWorker() = default;

void LinkWorker::initialise()
{
    line_ = factory_();
    connect(line_.get(), &SerialLine::readyRead, this, &LinkWorker::gatherIncoming);
    connect(line_.get(), &SerialLine::lineError, this, &LinkWorker::onLineError);

    hold_.setSingleShot(true);
    hold_.setTimerType(Qt::PreciseTimer);
    connect(&hold_, &QTimer::timeout, this, &LinkWorker::sendNext);

    // A reply comes a byte or two at a time at wire speed: the line rests
    // while more of it comes, then it is read and announced in one piece.
    // Whoever waits for a reply takes in what is on its way before deciding
    // that it did not come.
    gather_.setSingleShot(true);
    gather_.setTimerType(Qt::PreciseTimer);
    gather_.setInterval(timing_.gatherReceived);
    connect(&gather_, &QTimer::timeout, this, [this] {
        line_->pauseReadyRead(false);
        readLineNow();
    });

    reopenAfterError_.setSingleShot(true);
    reopenAfterError_.setInterval(timing_.lineErrorWait);
    connect(&reopenAfterError_, &QTimer::timeout, this, [this] { openLine(nullptr); });
}

void LinkWorker::setDevicePath(const QString& path, const QString& portName)
{
    line_->setPortName(portName);
    if (path == devicePath_)
        return;
    line_->close();
    devicePath_ = path;
    problemReported_ = false;
    reopenedAt_.reset();
}

bool LinkWorker::openLine(QString* error)
{
    reopenAfterError_.stop();
    if (line_->isOpen())
        return true;
    QString reason;
    if (!line_->open(devicePath_, &reason)) {
        reportProblem(reason);
        if (error)
            *error = reason;
        return false;
    }
    // After a problem the line is on trial: a server that is going away may
    // still take a connection, and the user has been told of this trouble.
    if (problemReported_)
        reopenedAt_ = timing_.paceClock->now();
    inbox_.lineOpened();
    readIncoming(); // bytes that arrived before the notifier existed
    return true;
}

void LinkWorker::closeLine()
{
    reopenAfterError_.stop();
    line_->close();
}

bool LinkWorker::isLineOpen() const
{
    return line_->isOpen();
}

void LinkWorker::enqueue(const QByteArray& packet, bool write, FrameNumber number)
{
    queue_.push_back({packet, write, number});
    if (!hold_.isActive())
        sendNext();
}

void LinkWorker::sendNext()
{
    using namespace std::chrono;
    while (!queue_.empty()) {
        // The line stays ours for the hold after a frame; bytes keep arriving
        // meanwhile. Only a frame that waits is woken for at its end.
        const auto left = holdEnds_ - LinkClock::now();
        if (left >= milliseconds(1)) {
            hold_.start(floor<milliseconds>(left));
            return;
        }
        if (left > left.zero())
            std::this_thread::sleep_until(holdEnds_); // the timer's last fraction
        const QueuedFrame frame = queue_.front();
        queue_.pop_front();
        const auto sentWhole = sendFrame(frame);
        // A frame handed to a device server in one piece still has to cross
        // its UART.
        holdEnds_ =
            LinkClock::now() + timing_.hold + (sentWhole ? WireTime(*sentWhole) : microseconds(0));
    }
}

std::optional<qsizetype> LinkWorker::sendFrame(const QueuedFrame& queued)
{
    std::optional<qsizetype> sentWhole;
    if (queued.write) {
        const QByteArray frame = FrameOf(queued.packet);
        const qint64 started = shared_.tap.listening() ? LinkTap::nowUs() : 0;
        if (writeFrame(frame)) {
            shared_.tap.record(TapDirection::Sent, frame, started);
            if (line_->takesWholeFrames())
                sentWhole = frame.size();
            else if (NeedsExtraPause(queued.packet))
                pause();
            awaitReply(sentWhole ? WireTime(*sentWhole) : std::chrono::microseconds(0));
        } else {
            recoverAfterWriteFailure();
        }
    }
    shared_.departures.record(queued.number, LinkClock::now());
    shared_.framesPending.fetch_sub(1);
    return sentWhole;
}

bool LinkWorker::writeFrame(const QByteArray& frame)
{
    if (!line_->isOpen() && !openLine(nullptr))
        return false;
    if (line_->takesWholeFrames())
        return line_->writeBlock(frame);
    for (char byte : frame) {
        if (!line_->putByte(static_cast<std::uint8_t>(byte)) || !pauseAfterByte())
            return false;
    }
    return true;
}

bool LinkWorker::pauseAfterByte()
{
    // One sleep a byte: it covers the byte's own time on the wire and the
    // pause after it, so the line has drained by the time it ends.
    PaceClock& clock = *timing_.paceClock;
    clock.sleepUntil(clock.now() + line_->byteTime() + timing_.bytePause);
    const auto drainStarted = clock.now();
    if (!line_->waitSent())
        return false;
    // A driver behind the wire: the pause counts from when the byte has left.
    if (clock.now() - drainStarted > LateDrain)
        pause();
    return true;
}

void LinkWorker::recoverAfterWriteFailure()
{
    // Abandon the frame, then close and reopen once; later frames are not
    // held up, and a line that stays away is met by the next frame.
    line_->close();
    pause();
    openLine(nullptr);
}

void LinkWorker::pause()
{
    PaceClock& clock = *timing_.paceClock;
    clock.sleepUntil(clock.now() + timing_.bytePause);
}

void LinkWorker::readIncoming()
{
    for (;;) {
        const QByteArray bytes = line_->readAvailable(ReceiveChunk);
        if (bytes.isEmpty())
            return;
        shared_.tap.record(TapDirection::Received, bytes);
        if (reopenedAt_) {
            reopenedAt_.reset();
            problemReported_ = false;
        }
        if (inbox_.put(bytes))
            emit received();
    }
}

void LinkWorker::awaitReply(std::chrono::microseconds stillOnWire)
{
    // A reply follows its frame within a few milliseconds: it is read in one
    // piece when it should be complete, rather than as its first byte comes.
    // Whatever comes later is announced as it comes.
    line_->pauseReadyRead(true);
    gather_.start(std::chrono::ceil<std::chrono::milliseconds>(stillOnWire) + timing_.replyWindow);
}

void LinkWorker::gatherIncoming()
{
    line_->pauseReadyRead(true);
    if (!gather_.isActive())
        gather_.start();
}

void LinkWorker::readLineNow()
{
    line_->fetchPending();
    readIncoming();
}

void LinkWorker::onLineError(const QString& description)
{
    // The line is closed already; try again after a pause, never in a loop.
    reportProblem(description);
    reopenAfterError_.start();
}

void LinkWorker::reportProblem(const QString& description)
{
    // A line opened again that has carried bytes or lasted has worked: its
    // own failure is new trouble.
    if (reopenedAt_ && timing_.paceClock->now() - *reopenedAt_ >= timing_.provenAfter)
        problemReported_ = false;
    reopenedAt_.reset();
    if (problemReported_)
        return;
    problemReported_ = true;
    emit lineProblem(description);
}

} // namespace sorvane
