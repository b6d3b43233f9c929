// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The user-interface side of the link thread. Frames are queued to the thread;
// open, close and "is it open" are carried out there and answered at once so
// that callers can show an open failure. Received bytes wait in an inbox that
// either side may empty.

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

    const LinkTiming& timing() const { return timing_; }
    // The device to open, and the name the user knows it by ("COM3") for
    // the reasons an open gives; the path itself when the name is empty.
    void setDevicePath(const QString& path, const QString& portName = {});
    bool open(QString* error = nullptr);
    void close();
    bool isOpen() const;

    // Queues one standard packet, written when `write` holds and otherwise
    // only holding the line; the caller has counted it in framesPending.
    // Returns the frame's number.
    FrameNumber transmit(const QByteArray& packet, bool write);

    // Every byte received and not taken yet, in arrival order.
    ReceiveInbox::Taken takeReceived() { return inbox_.takeAll(); }
    // Returns once the link thread has put what the line holds now into the
    // inbox, bytes not announced yet included.
    void readLineNow();

signals:
    // Bytes wait in the inbox.
    void received();
    void lineProblem(const QString& description);

private:
    LinkTiming timing_;
    ReceiveInbox inbox_;
    QThread thread_;
    LinkWorker* worker_; // lives on thread_
    FrameNumber handedOver_ = 0;
    QString devicePath_;
};

} // namespace sorvane
