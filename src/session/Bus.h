// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The one owner of the bus. It runs one operation at a time, program-wide:
// while a scan, an Online, a program transfer, a search or a Setup ID runs,
// another is refused (the windows disable what would start one, and a
// refusal is told for the status bar). Commands outside an operation (edits,
// a closing group's end of connection) wait their turn: sent at once while
// the bus is free, held while an operation runs and sent when it ends, the
// latest value of each kept. A window closing during its own operation
// cancels it; the operation ends at its next step and the window closes after.

#include "link/CommandPacket.h"

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace sorvane
{

class Operation;
struct Session;

class Bus : public QObject
{
    Q_OBJECT
public:
    explicit Bus(Session& session);
    ~Bus() override;

    // The command to the group's devices (its first member, or the single
    // device), addressed when it is handed to the sender.
    void SendCommand(const CommandPacket& command, int group);

    // Runs work as the bus's operation, with `owner` (a window, or nothing)
    // as the one it runs for. False, with a refusal told, while another runs.
    bool run(const QString& title, const QObject* owner,
             const std::function<void(Operation&)>& work);

    bool busy() const { return running_ != nullptr; }
    // The title of the running operation, empty while the bus is free.
    QString runningTitle() const;
    bool runsFor(const QObject* owner) const;
    // The operation running for `owner` ends at its next step; false when
    // none does.
    bool cancel(const QObject* owner);
    // Whatever runs ends at its next step.
    void cancelRunning();
    // Commands waiting for the running operation to end.
    int heldCount() const { return static_cast<int>(held_.size()); }

signals:
    void busyChanged(bool busy);
    // A request was refused because an operation runs; the text says which.
    void refused(const QString& text);

private:
    struct Held {
        CommandPacket command;
        int group;
    };
    void hold(const CommandPacket& command, int group);
    void sendHeld();

    Session& session_;
    Operation* running_ = nullptr;
    std::vector<Held> held_;
};

} // namespace sorvane
