// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/Link.h"

#include "link/NetworkAddress.h"

#include <QEventLoop>

namespace sorvane
{

// The worker is created here and moved to thread_, and deleteLater frees it when the thread
// finishes. Its signals reach this object through queued connections, and the blocking initialise
// call means the worker is ready when the constructor returns.
Link::Link(LinkShared& shared, SerialLineFactory factory, LinkTiming timing, QObject* parent)
    : QObject(parent), timing_(timing),
      worker_(new LinkWorker(shared, inbox_, std::move(factory), timing))
{
    thread_.setObjectName(QStringLiteral("link"));
    worker_->moveToThread(&thread_);
    connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
    connect(worker_, &LinkWorker::received, this, &Link::received);
    connect(worker_, &LinkWorker::lineProblem, this, &Link::lineProblem);
    thread_.start();
    QMetaObject::invokeMethod(worker_, &LinkWorker::initialise, Qt::BlockingQueuedConnection);
}

Link::~Link()
{
    // The line is closed on the worker's thread before the thread is stopped; wait() returns only
    // after the finished signal has scheduled the worker's deletion.
    QMetaObject::invokeMethod(worker_, &LinkWorker::closeLine, Qt::BlockingQueuedConnection);
    thread_.quit();
    thread_.wait();
}

void Link::setDevicePath(const QString& path, const QString& portName)
{
    // A copy is kept here so open() can choose how to wait without asking the worker.
    devicePath_ = path;
    QMetaObject::invokeMethod(
        worker_, [this, path, portName] { worker_->setDevicePath(path, portName); },
        Qt::BlockingQueuedConnection);
}

bool Link::open(QString* error)
{
    bool opened = false;
    QString reason;
    if (LooksLikeNetworkAddress(devicePath_)) {
        // A server may take seconds to answer or fail: the window keeps
        // painting meanwhile, but takes no input until the answer is in.
        QEventLoop waiting;
        // The lambda captures opened, reason and waiting by reference; these locals outlive it
        // because exec() does not return until the lambda queues quit.
        QMetaObject::invokeMethod(worker_, [&] {
            opened = worker_->openLine(&reason);
            QMetaObject::invokeMethod(&waiting, &QEventLoop::quit, Qt::QueuedConnection);
        });
        waiting.exec(QEventLoop::ExcludeUserInputEvents);
    } else {
        // For a serial path the calling thread blocks completely until openLine returns.
        QMetaObject::invokeMethod(
            worker_, [&] { opened = worker_->openLine(&reason); }, Qt::BlockingQueuedConnection);
    }
    if (error)
        *error = reason;
    return opened;
}

void Link::close()
{
    QMetaObject::invokeMethod(worker_, &LinkWorker::closeLine, Qt::BlockingQueuedConnection);
}

bool Link::isOpen() const
{
    bool open = false;
    // Each call is a blocking round trip to the worker thread.
    QMetaObject::invokeMethod(
        worker_, [&] { open = worker_->isLineOpen(); }, Qt::BlockingQueuedConnection);
    return open;
}

void Link::readLineNow()
{
    QMetaObject::invokeMethod(worker_, &LinkWorker::readLineNow, Qt::BlockingQueuedConnection);
}

FrameNumber Link::transmit(const QByteArray& packet, bool write)
{
    // The number is taken on the calling thread and returned at once; the queued call hands the
    // packet to the worker without waiting for it to be sent.
    const FrameNumber number = ++handedOver_;
    QMetaObject::invokeMethod(
        worker_, [this, packet, write, number] { worker_->enqueue(packet, write, number); });
    return number;
}

} // namespace sorvane
