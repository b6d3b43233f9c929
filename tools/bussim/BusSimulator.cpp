// SPDX-License-Identifier: GPL-3.0-or-later
#include "BusSimulator.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <random>
#include <unistd.h>

namespace sorvane::bussim
{

namespace
{
// A line that reports an error on read is given this long before it is watched again,
// instead of being read again at once in a tight loop.
constexpr int kReadBackoffMs = 100;
// A failed reopen is retried after this delay, again and again until it succeeds.
constexpr int kReopenRetryMs = 1000;
// With 4096-byte chunks, this caps one wakeup at 64 KiB.
constexpr int kReadsPerWakeup = 16;

// Writes go to stdout, flushed per line, so a process reading the simulator's output sees each
// announcement at once. The slave path printed by start comes first.
void PrintLine(const QString& line)
{
    const QByteArray bytes = line.toLocal8Bit() + '\n';
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

// A given seed makes the drops and corruptions repeat from run to run; without one, the seed comes
// from std::random_device.
std::uint32_t SeedFrom(const BusOptions& options)
{
    if (options.seed)
        return *options.seed;
    std::random_device device;
    return device();
}
} // namespace

// writer_ is built from options_, not from the moved-from parameter. This works because options_
// is declared before writer_ and is therefore initialised first.
BusSimulator::BusSimulator(BusOptions options, SimulatedBus bus, BusLog& log, QObject* parent)
    : QObject(parent), options_(std::move(options)), bus_(std::move(bus)), log_(log),
      writer_(options_.latencyMs, options_.pace, {options_.dropRate, options_.corruptRate},
              SeedFrom(options_), this)
{
    stallTimer_.setSingleShot(true);
    // The stall timer fires frameTimeoutMs after the last read that left part of a frame in the
    // reader.
    connect(&stallTimer_, &QTimer::timeout, this, [this] {
        // A simulator that got no CPU for a while sees its timer before the
        // bytes that reached the line in time: only a frame that is still
        // incomplete once they are read has stalled.
        if (readLine() > 0)
            return;
        // The events from the stalled partial frame go through the same handling as those from
        // fresh bytes.
        handleEvents(reader_.flushStalled());
    });
    reopenTimer_.setSingleShot(true);
    connect(&reopenTimer_, &QTimer::timeout, this, &BusSimulator::reopen);
    // The observer is installed only with reply logging on, so REPLY lines appear only then.
    if (options_.logReplies) {
        writer_.setFateObserver(
            [this](const QByteArray& frame, ReplyWriter::Fate fate) { logReply(frame, fate); });
    }
}

BusSimulator::~BusSimulator()
{
    // Stopping here removes the symlink even when stop was never called.
    stop();
}

bool BusSimulator::start(QString* error)
{
    if (!openLine(error))
        return false;
    // The path is printed only after the line and its symlink are both in place.
    PrintLine(line_.slavePath());
    return true;
}

void BusSimulator::stop()
{
    reopenTimer_.stop();
    closeLine();
}

bool BusSimulator::openLine(QString* error)
{
    if (!line_.open(error))
        return false;
    if (!options_.linkPath.isEmpty() &&
        !PointSymlink(options_.linkPath, line_.slavePath(), error)) {
        // If the symlink cannot be placed, the freshly opened line is closed again, so a failed
        // openLine leaves no line open.
        line_.close();
        return false;
    }
    // A new notifier is made for each opening, because closeLine discards the old one.
    readable_ = new QSocketNotifier(line_.masterFd(), QSocketNotifier::Read, this);
    connect(readable_, &QSocketNotifier::activated, this, &BusSimulator::readLine);
    writer_.setLine(line_.masterFd());
    return true;
}

void BusSimulator::closeLine()
{
    // The writer is detached and the reader's partial bytes are dropped before the descriptor
    // closes. Without this, no queued reply would be kept from the closed line, and a stale
    // fragment would survive into the next connection.
    writer_.setLine(-1);
    reader_.reset();
    stallTimer_.stop();
    if (readable_) {
        // This may run inside the notifier's own handler.
        readable_->setEnabled(false);
        readable_->deleteLater();
        readable_ = nullptr;
    }
    // closeLine also runs when the line is already closed, for example stop after a hang-up, so
    // only the notifier cleanup above is done then.
    if (!line_.isOpen())
        return;
    if (!options_.linkPath.isEmpty())
        RemoveSymlinkTo(options_.linkPath, line_.slavePath());
    line_.close();
}

qsizetype BusSimulator::readLine()
{
    qsizetype taken = 0;
    char chunk[4096];
    // A host that never stops sending must not starve the timers and stdin: take a few
    // chunks, then let the notifier fire again.
    for (int round = 0; round < kReadsPerWakeup && line_.isOpen(); ++round) {
        const ssize_t count = ::read(line_.masterFd(), chunk, sizeof chunk);
        if (count > 0) {
            taken += count;
            // One chunk can yield several events, or none while a frame is still incomplete.
            handleEvents(reader_.feed(QByteArrayView(chunk, static_cast<qsizetype>(count))));
            continue;
        }
        // An interrupted read is simply tried again.
        if (count < 0 && errno == EINTR)
            continue;
        // Nothing more to read for now; the notifier will fire again when bytes arrive.
        if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            break;
        // Should not happen while the simulator holds the slave itself; back off rather
        // than spin if it does.
        QSocketNotifier* notifier = readable_;
        // This covers a read returning 0 or an unexpected error. The notifier is switched off and
        // a timer owned by that notifier switches it back on after kReadBackoffMs.
        notifier->setEnabled(false);
        QTimer::singleShot(kReadBackoffMs, notifier, [notifier] { notifier->setEnabled(true); });
        break;
    }
    // The stall timer restarts on each read that leaves bytes held, so it measures silence since
    // the last read. It stops once the reader holds nothing, or once a hang-up during handling has
    // closed the line.
    if (line_.isOpen() && reader_.holdsBytes())
        stallTimer_.start(options_.frameTimeoutMs);
    else
        stallTimer_.stop();
    return taken;
}

void BusSimulator::handleEvents(const std::vector<ReaderEvent>& events)
{
    for (const ReaderEvent& event : events) {
        // Each event gets its own timestamp, which the device readings also use.
        const double now = log_.elapsedMs();
        log_.write(FormatEventLine(now, event));
        if (event.kind != ReaderEvent::Kind::Frame)
            continue;
        ++framesReceived_;
        for (const Reply& reply : bus_.deliver(event.packet, ReadingsAt(now, options_.temperature)))
            writer_.send(EncodeReplyFrame(reply));
        // Equality means the Nth frame triggers the hang-up once only. framesReceived_ keeps
        // counting across reopens, so no later frame matches again; with a value of 3, only the
        // third frame ever hangs up.
        if (options_.hangupAfterFrames > 0 && framesReceived_ == options_.hangupAfterFrames) {
            // Whatever else arrived with this frame goes down with the line.
            hangUp(options_.hangupForMs);
            return;
        }
    }
}

void BusSimulator::hangUp(int ms)
{
    // The order matters: the HANGUP line is logged, the line is closed, and hungUp_ is set so
    // control commands see the line as down. Then the reopen is scheduled after ms.
    log_.write(QStringLiteral("HANGUP t=%1").arg(FormatTime(log_.elapsedMs())));
    closeLine();
    hungUp_ = true;
    reopenTimer_.start(ms);
}

void BusSimulator::reopen()
{
    QString error;
    if (!openLine(&error)) {
        std::fprintf(stderr, "sorvane-bussim: reopening the line failed: %s\n", qPrintable(error));
        // hungUp_ stays true while retrying, so a hangup command is still refused.
        reopenTimer_.start(kReopenRetryMs);
        return;
    }
    hungUp_ = false;
    log_.write(QStringLiteral("REOPENED t=%1 path=%2")
                   .arg(FormatTime(log_.elapsedMs()), line_.slavePath()));
    // The reopened slave path is also announced on stdout, where start printed the first one.
    PrintLine(QStringLiteral("REOPENED %1").arg(line_.slavePath()));
}

// Accepted commands answer "OK" followed by the normalised command text, and rejected ones answer
// "ERROR" with a reason. Quit answers nothing.
void BusSimulator::execute(const ControlCommand& command)
{
    switch (command.kind) {
    case ControlCommand::Kind::Quit:
        QCoreApplication::quit();
        return;
    case ControlCommand::Kind::Hangup:
        if (hungUp_) {
            PrintLine(QStringLiteral("ERROR the line is already down"));
            return;
        }
        PrintLine(QStringLiteral("OK %1").arg(command.text));
        // The command's own time is used if it gave one, and otherwise the time from the command
        // line.
        hangUp(command.hangupMs.value_or(options_.hangupForMs));
        return;
    case ControlCommand::Kind::Silence: {
        SimulatedDevice* device = bus_.find(command.deviceId);
        if (!device) {
            PrintLine(QStringLiteral("ERROR no device has ID %1").arg(int{command.deviceId}));
            return;
        }
        device->setSilenced(command.silenced);
        PrintLine(QStringLiteral("OK %1").arg(command.text));
        return;
    }
    case ControlCommand::Kind::Drop:
        writer_.setDropRate(command.dropRate);
        PrintLine(QStringLiteral("OK %1").arg(command.text));
        return;
    case ControlCommand::Kind::Invalid:
        break;
    }
    // Invalid, and any kind the switch does not name, print the message the parser stored.
    PrintLine(QStringLiteral("ERROR %1").arg(command.error));
}

void BusSimulator::logReply(const QByteArray& frame, ReplyWriter::Fate fate)
{
    // Any fate other than Sent or Dropped is logged as "corrupted".
    const char* fateName = fate == ReplyWriter::Fate::Sent      ? "sent"
                           : fate == ReplyWriter::Fate::Dropped ? "dropped"
                                                                : "corrupted";
    // The device, tag and slot are read from fixed byte positions 3, 9 and 10 of the encoded
    // frame.
    log_.write(QStringLiteral("REPLY t=%1 dev=%2 tag=%3 slot=%4 fate=%5 raw=%6")
                   .arg(FormatTime(log_.elapsedMs()))
                   .arg(int{ByteAt(frame, 3)})
                   .arg(int{ByteAt(frame, 9)})
                   .arg(int{ByteAt(frame, 10)})
                   .arg(QLatin1String(fateName), HexBytes(frame)));
}

} // namespace sorvane::bussim
