// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeSerialLine.h"

namespace sorvane::test
{

void FakeLineControl::receive(const QByteArray& bytes)
{
    // Copied under the lock so readyRead is emitted after unlocking; a handler that calls
    // readAvailable takes the same mutex.
    QPointer<SerialLine> target;
    {
        QMutexLocker lock(&mutex);
        incoming += bytes;
        target = line;
    }
    // With no line yet, or one destroyed, the bytes just wait in incoming.
    if (target)
        QMetaObject::invokeMethod(target, [target] { emit target->readyRead(); });
}

void FakeLineControl::arriveUnannounced(const QByteArray& bytes)
{
    QMutexLocker lock(&mutex);
    incoming += bytes;
}

// The five-second deadline covers every wake-up together, and the loop rechecks after any spurious
// one.
bool FakeLineControl::waitUntilAllRead()
{
    QMutexLocker lock(&mutex);
    const QDeadlineTimer deadline(5000);
    while (!incoming.isEmpty()) {
        if (!allRead.wait(&mutex, deadline))
            return false;
    }
    return true;
}

FakeSerialLine::FakeSerialLine(std::shared_ptr<FakeLineControl> control)
    : control_(std::move(control))
{
    QMutexLocker lock(&control_->mutex);
    // Each new line becomes the one receive announces to; the latest constructed wins.
    control_->line = this;
}

bool FakeSerialLine::open(const QString&, QString* error)
{
    QMutexLocker lock(&control_->mutex);
    if (control_->refuseOpen) {
        if (error)
            *error = QStringLiteral("refused");
        return false;
    }
    ++control_->opens;
    open_ = true;
    return true;
}

void FakeSerialLine::close()
{
    QMutexLocker lock(&control_->mutex);
    // A close on a line already closed is not counted again.
    if (open_)
        ++control_->closes;
    open_ = false;
}

bool FakeSerialLine::writeByte(std::uint8_t byte)
{
    QMutexLocker lock(&control_->mutex);
    if (!open_)
        return false;
    // The counter advances even on the failing byte: with failWritesAt 2, the third byte fails and
    // is not recorded, and later bytes succeed; -1 never matches.
    if (control_->bytesWritten++ == control_->failWritesAt)
        return false;
    control_->written.append(static_cast<char>(byte));
    control_->writtenAt.append(control_->clock ? control_->clock->now() : LinkClock::now());
    return true;
}

bool FakeSerialLine::waitSent()
{
    QMutexLocker lock(&control_->mutex);
    // Draining costs only schedule time, never real time.
    if (control_->clock)
        control_->clock->sleepUntil(control_->clock->now() + control_->drainTakes);
    return open_;
}

std::chrono::microseconds FakeSerialLine::byteTime() const
{
    QMutexLocker lock(&control_->mutex);
    return control_->byteTime;
}

QByteArray FakeSerialLine::readAvailable(qint64 maxBytes)
{
    QMutexLocker lock(&control_->mutex);
    // A closed line leaves incoming untouched for a later open.
    if (!open_)
        return {};
    const QByteArray chunk = control_->incoming.left(maxBytes);
    control_->incoming.remove(0, chunk.size());
    if (control_->incoming.isEmpty())
        control_->allRead.wakeAll();
    return chunk;
}

SerialLineFactory FakeLineFactory(std::shared_ptr<FakeLineControl> control)
{
    // Every line made shares the one control, so counters span reopens.
    return [control] { return std::make_unique<FakeSerialLine>(control); };
}

} // namespace sorvane::test
