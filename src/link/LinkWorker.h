// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Lives on the link thread and owns the serial line: writes queued frames one
// at a time, byte by byte with a pause after each, holds the line 25 ms after
// each frame, and puts received bytes into the inbox. A line to a serial
// device server takes each frame whole; its hold starts when the last byte
// can have left the server's UART.

#include "link/LinkShared.h"
#include "link/PaceClock.h"
#include "link/ReceiveInbox.h"
#include "link/SerialLine.h"

#include <QTimer>
#include <chrono>
#include <deque>
#include <memory>
#include <optional>

namespace sorvane
{

struct LinkTiming {
    std::chrono::microseconds bytePause{100}; // after every byte has left
    std::chrono::milliseconds hold{25};       // after every frame
    std::chrono::milliseconds lineErrorWait{350};
    // Bytes that come on the heels of the first are read and announced with it.
    std::chrono::milliseconds gatherReceived{6};
    // A line opened again after a problem counts as working, so that its
    // own failure is told, once bytes have come through it or once it has
    // lasted this long.
    std::chrono::milliseconds provenAfter{2000};
    // How long after a frame its reply is read in one piece.
    std::chrono::milliseconds replyWindow{8};
    // What the pauses are slept on and a reopened line is timed by; the
    // system's clock when none is given.
    std::shared_ptr<PaceClock> paceClock{};
};

class LinkWorker : public QObject
{
    Q_OBJECT
public:
    LinkWorker(LinkShared& shared, ReceiveInbox& inbox, SerialLineFactory factory,
               LinkTiming timing);
    ~LinkWorker() override;

    // Called on the link thread once it runs.
    void initialise();

    void setDevicePath(const QString& path, const QString& portName);
    bool openLine(QString* error);
    void closeLine();
    bool isLineOpen() const;
    // A frame to write, or, when handed over while the link was not
    // connected, to let pass without a byte: it still holds the line.
    void enqueue(const QByteArray& packet, bool write, FrameNumber number);
    // Puts what the line holds right now into the inbox, bytes it has not
    // announced yet included.
    void readLineNow();

signals:
    // The inbox was empty and now holds bytes.
    void received();
    // The line could not be opened or broke; reported once per opening.
    void lineProblem(const QString& description);

private:
    struct QueuedFrame {
        QByteArray packet;
        bool write = true;
        FrameNumber number = 0;
    };
    void sendNext();
    // The frame's size when it went out whole, its bytes paced at the far end.
    std::optional<qsizetype> sendFrame(const QueuedFrame& frame);
    bool writeFrame(const QByteArray& frame);
    bool pauseAfterByte();
    void recoverAfterWriteFailure();
    void pause();
    void awaitReply(std::chrono::microseconds stillOnWire);
    void gatherIncoming();
    void readIncoming();
    void onLineError(const QString& description);
    void reportProblem(const QString& description);

    LinkShared& shared_;
    ReceiveInbox& inbox_;
    SerialLineFactory factory_;
    LinkTiming timing_;
    std::unique_ptr<SerialLine> line_;
    QString devicePath_;
    std::deque<QueuedFrame> queue_;
    QTimer hold_;
    LinkClock::time_point holdEnds_{};
    QTimer reopenAfterError_;
    QTimer gather_;
    bool problemReported_ = false;
    // When a line was opened again after its problem was told; unset once
    // it has shown that it works.
    std::optional<LinkClock::time_point> reopenedAt_;
};

} // namespace sorvane
