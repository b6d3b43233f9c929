// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The web remote as the program runs it: the hub, the access code and the
// server, the listen address and port chosen, and the stored REMOTE settings.
// Tools > Remote Access... shows and drives it; it lives as long as the main
// window. It is never on unless switched on in this run or ticked to start
// with the program.

#include "shell/Settings.h"

#include <QObject>
#include <QStringList>
#include <memory>

class QHostAddress;
class QSettings;

namespace sorvane
{

class OscServer;
class RemoteAccess;
class RemoteHub;
class RemoteServer;
struct Session;

class RemoteService : public QObject
{
    Q_OBJECT
public:
    // Starts the server at once when the settings say to start with the program.
    RemoteService(Session& session, QSettings& settings, QObject* parent = nullptr);
    ~RemoteService() override;

    RemoteHub& hub() { return *hub_; }
    RemoteAccess& access() { return *access_; }
    RemoteServer& server() { return *server_; }
    OscServer& osc() { return *osc_; }

    // On with a fresh access code, on the address and port chosen. False with
    // the reason (kept as lastError()) when the server cannot listen.
    bool start();
    // Off: every page's session ends.
    void stop();
    bool running() const;
    QString lastError() const { return lastError_; }

    // "" for all interfaces, else one IPv4 address; taken at the next start.
    QString address() const { return settings_.address; }
    void setAddress(const QString& address);
    int port() const { return settings_.port; }
    void setPort(int port);
    bool allowChanges() const;
    void setAllowChanges(bool allow);
    bool startWithProgram() const { return settings_.startWithProgram; }
    void setStartWithProgram(bool start);

    // OSC show control, on the same address, beside the web remote or alone.
    // False with the reason (kept as lastError()) when it cannot listen.
    bool startOsc();
    void stopOsc();
    bool oscRunning() const;
    int oscPort() const { return settings_.oscPort; }
    void setOscPort(int port);

    QString code() const;
    // A fresh access code: every page's session ends.
    void newCode();
    // The addresses to open while on.
    QStringList urls() const;
    // The first address with the code as its fragment, for the QR code.
    QString urlWithCode() const;

signals:
    void runningChanged(bool running);
    void oscRunningChanged(bool running);
    void codeChanged();

private:
    void save();
    bool listenAddress(QHostAddress& address);

    QSettings& store_;
    RemoteSettings settings_;
    std::unique_ptr<RemoteHub> hub_;
    std::unique_ptr<RemoteAccess> access_;
    std::unique_ptr<RemoteServer> server_;
    std::unique_ptr<OscServer> osc_;
    QString lastError_;
};

} // namespace sorvane
