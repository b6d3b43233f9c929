// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Scanning a group's ID range, bringing a group online and taking it offline,
// each as one operation on the bus. Every command goes to this operation's
// group, whichever window becomes active meanwhile.

#include "groups/OnlineOutcome.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <functional>

namespace sorvane
{

// What the group window shows of a running operation.
struct GroupView {
    std::function<void()> lampsOff;
    std::function<void(int position)> lampOn; // positions 1..32
    std::function<void(bool busy)> setBusy;   // Online, Offline, Search disabled while busy
    std::function<void(bool enabled)> setPanelsEnabled;
    std::function<void(const QString& text)> portFailed; // the open-failure message
    // A scan or a single-device connect ran to its end: who was asked, who
    // answered. Not called when the port failed or the operation was cancelled.
    std::function<void(const OnlineOutcome& outcome)> finished;
};

enum class ScanKind {
    SearchButton, // the lamp panel's Search
    GoingOnline,  // the first step of Online, with longer waits and retries
};

// The end-of-connection command three times to the group's devices, with a
// pause of ms after each: going offline, closing a group, closing the program.
// Nothing goes out while the group is not online.
void EndConnection(Operation& operation, int group, int ms);

class GroupOperations
{
    Q_DECLARE_TR_FUNCTIONS(GroupOperations)
public:
    // `owner` is the window the operations run for: closing it cancels them.
    GroupOperations(Session& session, int group, GroupView view, const QObject* owner = nullptr);

    // Each of these runs as the bus's one operation, and does nothing while
    // another runs (the bus tells the refusal). False when it did not run.

    // Probes every ID of the group's range; the IDs that answer become the
    // members.
    bool Scan(ScanKind kind);
    // The same over the IDs of the group's range that lie within `within`.
    bool Scan(ScanKind kind, IdRange within);
    // Groups 1..9: scan, connect, read and apply the first member's settings.
    bool GoOnline();
    bool GoOffline();
    // The single-device group: up to ten connect attempts with the device in
    // the ID box; offline again, with two disconnect commands, when its
    // settings never arrive.
    bool GoOnlineSingle();
    bool GoOfflineSingle();

private:
    bool run(const QString& title, const std::function<void(Operation&)>& work);
    // The steps; false from scan when the port could not be opened.
    bool scan(Operation& operation, ScanKind kind, IdRange within);
    void goOnline(Operation& operation);
    void goOffline(Operation& operation);
    void goOnlineSingle(Operation& operation);
    void goOfflineSingle(Operation& operation);

    bool openPort();
    // Close the port, wait, open it again: a connect attempt's fresh start.
    void reopenPort(Operation& operation);
    bool probe(Operation& operation, int id, ScanKind kind);
    void setBusy(bool busy) const;

    Session& session_;
    int group_;
    GroupView view_;
    const QObject* owner_;
};

} // namespace sorvane
