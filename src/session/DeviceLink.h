#pragma once

// The senders and the receive side on the user-interface thread: fills and
// sends command packets from the shared state, feeds received bytes to the
// reply parser and produces the status-line texts.

#include "link/Link.h"
#include "session/AppState.h"

#include <QTimer>
#include <functional>
#include <optional>

class QTranslator;

namespace sorvane
{

class DeviceLink : public QObject
{
    Q_OBJECT
public:
    DeviceLink(AppState& state, SerialLineFactory factory, LinkTiming timing = {},
               QObject* parent = nullptr);
    ~DeviceLink() override;

    // Sends the packet the caller set up in state.packet to the current group,
    // if its checks pass; silently drops it otherwise.
    void SendCommand();
    // The same with the given group as the current group, whichever window is
    // active (the closing sequence addresses every group in turn).
    void SendCommandToGroup(int group);
    // The level and status request to the current packet address. It uses a
    // packet of its own, so a poll started while another command waits never
    // changes that command's fields.
    void SendLevelRequest();

    void setDevicePath(const QString& path);
    bool openPort(QString* error = nullptr);
    void closePort();
    bool isPortOpen() const;
    // Close, wait ms while events run, open again.
    bool reopenPort(int ms, QString* error = nullptr);

    // The tag of the active group window, if any; set by the main window.
    std::function<std::optional<int>()> activeGroupTag;

    // Chinese status texts come from here whenever the language flag is not 0.
    void setChineseTranslator(const QTranslator* translator) { chinese_ = translator; }
    QString statusText(const char* source) const;

    // The 50 ms status-line update: "Finish..." or "Please Wait..." after a reply.
    void updateStatusLine();
    void setStatus(const QString& text);

    // The addressing step alone: the current group from the active window,
    // its range bytes and, in list-address mode, the device ID.
    void addressCurrentGroup();

    // Parses every byte received so far, also the bytes still on their way:
    // read by the link thread but not delivered here yet, or still waiting in
    // the line. A wait calls this before it decides that no reply came, so a
    // reply that reached the port in time counts however busy the machine is.
    void takeInReceived();

signals:
    // Every command clears the single-device window's level display.
    void levelDisplayCleared();
    void statusTextChanged(const QString& text);
    void lineProblem(const QString& description);

private:
    void send(std::optional<int> groupTag);
    void transmit(const CommandPacket& packet);
    void parseReceived();

    AppState& state_;
    Link link_;
    QTimer statusTimer_;
    const QTranslator* chinese_ = nullptr;
};

} // namespace sorvane
