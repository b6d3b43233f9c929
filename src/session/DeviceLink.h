// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The standard sender and the receive side on the user-interface thread: a
// command is handed over as a complete value and sent when the sender's checks
// pass; received bytes are parsed and every reply is offered to the watches
// that wait for one; the status-line texts. Windows do not call the sender
// themselves: they go through the bus, which runs one operation at a time.

#include "link/CommandPacket.h"
#include "link/Link.h"
#include "link/ReplyParser.h"
#include "session/AppState.h"

#include <QTimer>
#include <vector>

class QTranslator;

namespace sorvane
{

class ReplyWatch;

// Whether a command goes out only while its group is online (edits, the
// connection commands, program transfers), or whatever the group's state (a
// scan, a search, Setup ID: they speak to devices before a group is online).
enum class Reach { OnlineGroup, AnyGroup };

// A frame the sender handed to the link; number 0 when it sent nothing.
struct SentFrame {
    FrameNumber number = 0;
    LinkClock::time_point handedOver{};
    int wireBytes = 0; // the frame's bytes on the line
};

class DeviceLink : public QObject
{
    Q_OBJECT
public:
    DeviceLink(AppState& state, SerialLineFactory factory, LinkTiming timing = {},
               QObject* parent = nullptr);
    ~DeviceLink() override;

    // Sends the command, complete with its address, for the group when the
    // sender's checks pass (link not muted, the port not held, transmission
    // enabled or a device command, the group online unless the reach says
    // otherwise); drops it silently otherwise. Addressing the group's online
    // window connects the link.
    SentFrame SendCommand(const CommandPacket& command, int group,
                          Reach reach = Reach::OnlineGroup);
    // The level and status request to the device; no group check, no status
    // text, no change to the unsaved-changes flag or the idle counter.
    SentFrame SendLevelRequest(const CommandPacket& addressed);

    const LinkTiming& timing() const { return link_.timing(); }
    void setDevicePath(const QString& path, const QString& portName = {});
    bool openPort(QString* error = nullptr);
    void closePort();
    bool isPortOpen() const;
    // Close, wait ms while events run, open again.
    bool reopenPort(int ms, QString* error = nullptr);

    // While it lives the port is closed for a dialog that owns it, when the
    // link was connected: the frames already handed over go out first, then
    // the port closes, nothing is sent, and it opens again at the end.
    class PortClosedScope
    {
    public:
        explicit PortClosedScope(DeviceLink& link);
        ~PortClosedScope();
        PortClosedScope(const PortClosedScope&) = delete;
        PortClosedScope& operator=(const PortClosedScope&) = delete;

    private:
        DeviceLink& link_;
        bool held_;
    };

    // Chinese status texts come from here whenever the language flag is not 0.
    void setChineseTranslator(const QTranslator* translator) { chinese_ = translator; }
    QString statusText(const char* source) const;

    // The 50 ms status-line update: "Finish..." or "Please Wait..." after a
    // reply; the ticks run from a reply until no frame is pending.
    void updateStatusLine();
    void setStatus(const QString& text);

    // Parses every byte received so far, also the bytes still on their way:
    // read by the link thread but not delivered here yet, or still waiting in
    // the line. A wait calls this before it decides that no reply came, so a
    // reply that reached the port in time counts however busy the machine is.
    void takeInReceived();
    // When the frame left the link; nothing while it has not.
    std::optional<LinkClock::time_point> departureOf(FrameNumber frame) const;
    // Waits in steps of stepMs, events running, until no more than `threshold`
    // frames are pending (for at most a few seconds: the link always
    // finishes its frames, the limit only guards against a stopped line).
    void waitForFrames(int stepMs, int threshold = 0);

    // Reply watches register themselves here for as long as they live.
    void addWatch(ReplyWatch* watch);
    void removeWatch(ReplyWatch* watch);

signals:
    // Every command clears the single-device window's level display.
    void levelDisplayCleared();
    void statusTextChanged(const QString& text);
    void lineProblem(const QString& description);

private:
    SentFrame transmit(CommandPacket command);
    void parseReceived();
    void offer(const Reply& reply);

    AppState& state_;
    Link link_;
    ReplyParser parser_;
    std::vector<ReplyWatch*> watches_;
    QTimer statusTimer_;
    const QTranslator* chinese_ = nullptr;
    // The sender's own record of the last frame: its Type carries over to a
    // command without one, its Index and the last responder since it went
    // out choose the status text.
    std::uint8_t lastType_ = 0;
    std::uint8_t lastIndex_ = 0;
    int lastResponder_ = 0; // 0: no reply since the last frame
};

} // namespace sorvane
