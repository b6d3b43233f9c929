// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The remote pages as clients of the program's own operations. Each page
// watches one channel of one group; a watch timer, running only while there
// are pages, compares the state with what each page was sent last and sends
// the difference, so a change from a window, an Online, a file or another
// page reaches every page. A page's change goes through the hub's own editor
// operations (the same commands and paced sends as a window's controls, their
// send timers driven here), and program lists and recalls run as operations
// on the bus. Whatever cannot be done now is answered as refused.

#include "model/GroupParams.h"
#include "remote/RemoteProtocol.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <array>
#include <map>
#include <memory>

namespace sorvane
{

struct Session;

class RemoteHub : public QObject
{
    Q_OBJECT
public:
    // The editors the hub drives, each on its own send tick.
    enum EditorKind { Level, Phase, Delay, Limiter, Peq, Xover, EditorKindCount };
    static constexpr int WatchIntervalMs = 50;

    explicit RemoteHub(Session& session, QObject* parent = nullptr);
    ~RemoteHub() override;

    // A page joined (its WebSocket passed the checks); `label` e.g. "192.168.1.20".
    int addClient(const QString& label);
    void removeClient(int client);
    void removeAllClients();
    QStringList clientLabels() const;
    // One text message from the page.
    void receive(int client, const QString& text);
    void setAllowChanges(bool allow); // off = look only; told to every page
    bool allowChanges() const { return allowChanges_; }
    void setLanguage(const QString& code); // "en" or "zh": the program's language

    // The applying part, shared with the other remote clients (OSC): each
    // answers empty when done, else why it could not be done now. Whether
    // the client may change anything at all is the client's own question.
    QString applyChange(const SetRequest& set);
    QString recallProgram(const RecallRequest& recall);
    // Another client relies on the editors' send ticks: they run while it
    // does, with or without pages.
    void keepEditorsRunning(bool keep);

    // The timers; tests stop them and serve the ticks by hand.
    QTimer& watchTimer() { return watchTimer_; }
    QTimer& editorTimer(EditorKind kind) { return editorTimers_[std::size_t(kind)]; }
    void watchTick();
    void editorTick(EditorKind kind);

signals:
    void send(int client, const QString& text); // to one page
    void clientsChanged();

private:
    struct Client {
        QString label;
        int group = 0; // watched; 0 = none yet
        int channel = 1;
        QString lastHello;
        QString lastGroups;
        QString lastChannel;
        unsigned metersSerial = 0;
    };
    struct Editors;

    void sendTo(int client, const QJsonObject& message);
    void acknowledge(int client, const QJsonValue& id);
    void refuse(int client, const QJsonValue& id, const QString& reason);
    void fail(int client, const QJsonValue& id, const QString& message);
    // Why a request of the group cannot be done now, else empty.
    QString refusalFor(int group) const;
    void handle(int client, const QJsonValue& id, const WatchRequest& watch);
    void handle(int client, const QJsonValue& id, const SetRequest& set);
    void handle(int client, const QJsonValue& id, const ProgramsRequest& programs);
    void handle(int client, const QJsonValue& id, const RecallRequest& recall);
    // False when the band is switched to flat and its sliders cannot move.
    bool apply(const SetRequest& set);
    Editors& editorsFor(int group, int channel);
    void updateTimers();
    void flushEditors();

    Session& session_;
    std::map<int, Client> clients_;
    int nextClient_ = 1;
    bool allowChanges_ = false;
    bool keepEditors_ = false;
    QString language_ = QStringLiteral("en");
    QTimer watchTimer_;
    std::array<QTimer, EditorKindCount> editorTimers_;
    std::map<std::pair<int, int>, std::unique_ptr<Editors>> editors_;
    // The last channel message of each watched channel, with the group's set
    // it was made from: the curves are drawn anew only when the set changed.
    struct ChannelText {
        GroupParams params;
        QString text;
    };
    const QString& channelText(int group, int channel);
    std::map<std::pair<int, int>, ChannelText> channelTexts_;
};

} // namespace sorvane
