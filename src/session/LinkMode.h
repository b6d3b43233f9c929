// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether frames reach the devices, with one owner and named steps instead of
// flags that anyone may write. Three things decide it, and each is kept apart:
// - connected: the link writes the frames it is handed, and transmission
//   enabled: edits (commands up to 201) pass the sender; both change only
//   through the steps below;
// - muted: controls are being set from stored values, and what their change
//   handlers would send goes nowhere, for as long as a MuteScope lives;
// - port held: a dialog owns the port, which stays closed for as long as the
//   sender's PortClosedScope lives.
// A frame handed to the link before a mute or a hold goes out all the same:
// whether a frame is written is decided when it is handed over.

namespace sorvane
{

class LinkMode
{
public:
    bool connected() const { return connected_; }
    bool transmitEnabled() const { return transmitEnabled_; }
    bool muted() const { return mutes_ > 0; }
    bool portHeld() const { return portHolds_ > 0; }

    // A device answered a connect, an online group's window was addressed,
    // or a scan, Online, Offline or search starts to speak: connected, with
    // transmission enabled.
    void goOnline()
    {
        connected_ = true;
        transmitEnabled_ = true;
    }
    // A device-level exchange starts (a connect attempt, the search window):
    // connected; edits pass only if they did before.
    void connectLink() { connected_ = true; }
    // That exchange is over: nothing is written; transmission as it was.
    void disconnectLink() { connected_ = false; }
    // A connect never completed: the device commands may still go, edits not.
    void disableTransmit() { transmitEnabled_ = false; }
    // A disconnect: nothing is written and edits stop.
    void goOffline()
    {
        connected_ = false;
        transmitEnabled_ = false;
    }

    class MuteScope
    {
    public:
        explicit MuteScope(LinkMode& mode) : mode_(mode) { ++mode_.mutes_; }
        ~MuteScope() { --mode_.mutes_; }
        MuteScope(const MuteScope&) = delete;
        MuteScope& operator=(const MuteScope&) = delete;

    private:
        LinkMode& mode_;
    };

private:
    friend class DeviceLink; // its port scope holds the port
    bool connected_ = false;
    bool transmitEnabled_ = false;
    int mutes_ = 0;
    int portHolds_ = 0;
};

} // namespace sorvane
