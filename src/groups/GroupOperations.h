#pragma once

// Scanning a group's ID range, bringing a group online and taking it offline.
// Every command goes to this operation's group, whichever window becomes
// active meanwhile.

#include "session/Session.h"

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
};

enum class ScanKind {
    SearchButton, // the lamp panel's Search
    GoingOnline,  // the first step of Online, with longer waits and retries
};

class GroupOperations
{
public:
    GroupOperations(Session& session, int group, GroupView view);

    // Probes every ID of the group's range; the IDs that answer become the
    // members. False when the port could not be opened.
    bool Scan(ScanKind kind);
    // The same over the IDs of the group's range that lie within `within`.
    bool Scan(ScanKind kind, IdRange within);

    // Groups 1..9: scan, connect, read and apply the first member's settings.
    void GoOnline();
    void GoOffline();

    // The single-device group: up to ten connect attempts with the device in
    // the ID box; offline again, with two disconnect commands, when its
    // settings never arrive.
    void GoOnlineSingle();
    void GoOfflineSingle();

private:
    bool openPort();
    void send();
    void setConnectPacket(std::uint8_t index);
    void probe(int id, ScanKind kind);
    void setBusy(bool busy) const;

    Session& session_;
    int group_;
    GroupView view_;
};

} // namespace sorvane
