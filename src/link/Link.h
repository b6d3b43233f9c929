#pragma once

// The user-interface side of the link thread. Frames are queued to the thread;
// open, close and "is it open" are carried out there and answered at once so
// that callers can show an open failure.

#include "link/LinkWorker.h"

#include <QThread>

namespace sorvane
{

class Link : public QObject
{
    Q_OBJECT
public:
    Link(LinkShared& shared, SerialLineFactory factory, LinkTiming timing = {},
         QObject* parent = nullptr);
    ~Link() override;

    void setDevicePath(const QString& path);
    bool open(QString* error = nullptr);
    void close();
    bool isOpen() const;

    // Queues one standard packet; the caller has counted it in framesPending.
    void transmit(const QByteArray& packet);

signals:
    void bytesReceived(const QByteArray& bytes);
    void lineProblem(const QString& description);

private:
    QThread thread_;
    LinkWorker* worker_; // lives on thread_
};

} // namespace sorvane
