// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One operation on the bus (a scan, an Online, a program transfer, a search)
// as it runs: its commands, its waits, and its end when it is cancelled. The
// bus hands one to the work it runs; nothing else sends while it runs.
//
// Two kinds of wait: listen() is a reply window in real time, made longer
// when the link was late with the operation's last command so that the
// devices always have the window's time to answer, after which every reply
// received is taken in; pause() is a fixed wait on the session's operation
// clock. After either, an operation that
// was cancelled ends by throwing OperationCancelled, which the bus catches;
// inside an Uninterruptible part (a program write, so that no slot keeps half
// a program) the end waits until the part is over.

#include "session/DeviceLink.h"

#include <QString>

namespace sorvane
{

struct Session;

struct OperationCancelled {
};

class Operation
{
public:
    Operation(Session& session, QString title, const QObject* owner);
    Operation(const Operation&) = delete;
    Operation& operator=(const Operation&) = delete;

    Session& session() const { return session_; }
    AppState& state() const;
    DeviceLink& link() const;
    const QString& title() const { return title_; }
    // The window (or other client) that started it; never dereferenced.
    const QObject* owner() const { return owner_; }

    // The complete command, through the standard sender, for the group.
    SentFrame send(const CommandPacket& command, int group, Reach reach = Reach::OnlineGroup);

    // A reply window of ms after the last command sent.
    void listen(int ms);
    // A fixed wait on the operation clock.
    void pause(int ms);
    // Until no more than `threshold` frames are pending, then what was
    // received is taken in.
    void waitForFrames(int stepMs = 1, int threshold = 0);
    // Ends the operation here when it was cancelled.
    void checkpoint() const;

    void requestCancel() { cancelRequested_ = true; }
    bool cancelRequested() const { return cancelRequested_; }

    void progress(int value) const;

    class Uninterruptible
    {
    public:
        explicit Uninterruptible(Operation& operation) : operation_(operation)
        {
            ++operation_.uninterruptible_;
        }
        ~Uninterruptible() { --operation_.uninterruptible_; }
        Uninterruptible(const Uninterruptible&) = delete;
        Uninterruptible& operator=(const Uninterruptible&) = delete;

    private:
        Operation& operation_;
    };

private:
    void waitUntil(LinkClock::time_point deadline) const;

    Session& session_;
    QString title_;
    const QObject* owner_;
    SentFrame lastSent_;
    int uninterruptible_ = 0;
    bool cancelRequested_ = false;
};

} // namespace sorvane
