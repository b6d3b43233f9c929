// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlServe.h"

#include "CtlBus.h"
#include "CtlOptions.h"
#include "groups/GroupOperations.h"
#include "remote/OscServer.h"
#include "remote/RemoteAccess.h"
#include "remote/RemoteHub.h"
#include "remote/RemoteServer.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QTimer>

namespace sorvane::ctl
{

namespace
{
// The timer below checks the stop flag every 100 ms, so a Ctrl-C is seen within about that time.
constexpr int StopPollMs = 100; // how soon a Ctrl-C is seen
constexpr int ExitPauseMs = 30; // after each end of connection, as at the program's exit

// The group as its window opens it: the only group the pages see.
void OpenGroup(AppState& state, int group)
{
    // The single-device group is cleared and the link set offline first, so the group being served
    // is the only one that exists.
    auto& single = state.groups.slot(SingleDeviceGroup);
    single.exists = 0;
    single.online = 0;
    single.windowOnline = 0;
    state.mode.goOffline();
    auto& slot = state.groups.slot(group);
    slot.exists = FlagOn;
    slot.online = 0;
    slot.windowOnline = 0;
    // Members are emptied so that GoOnline fills them again; RunServe lists them afterwards to
    // show who answered.
    slot.members.clear();
    state.groups.current = group;
    // The parameter reset runs while this scope mutes the link mode; the scope lasts to the end of
    // the function.
    const LinkMode::MuteScope mute(state.mode);
    state.params.ResetGroupParams(group);
}

// Joins IDs for the online message, e.g. {3, 7, 12} gives "3, 7, 12"; no members give an empty
// string.
QString Members(const std::vector<std::uint8_t>& members)
{
    QStringList ids;
    for (const std::uint8_t id : members)
        ids << QString::number(id);
    return ids.join(QStringLiteral(", "));
}
} // namespace

// Order: open the group, start HTTP, then OSC, print where to connect, go online, wait for a stop,
// then stop the servers and end the connections.
int RunServe(CtlBus& bus, const Options& options, QTextStream& out, QTextStream& err)
{
    Session& session = bus.session();
    AppState& state = bus.state();
    OpenGroup(state, options.group);

    RemoteHub hub(session);
    RemoteAccess access;
    if (!options.code.isEmpty())
        access.setCode(options.code);
    hub.setAllowChanges(options.allowChanges);
    RemoteServer server(hub, access);
    // An empty --listen binds every interface.
    const QHostAddress address =
        options.listen.isEmpty() ? QHostAddress(QHostAddress::Any) : QHostAddress(options.listen);
    QString reason;
    if (!server.start(address, quint16(options.httpPort), &reason)) {
        err << "sorvane-ctl: cannot serve on port " << options.httpPort << ": " << reason << '\n';
        return ExitFailed;
    }
    OscServer osc(session, hub);
    // An OSC port of 0 starts no OSC server; osc.running() then stays false and its line is not
    // printed.
    if (options.oscPort != 0 && !osc.start(address, quint16(options.oscPort), &reason)) {
        err << "sorvane-ctl: cannot take OSC on port " << options.oscPort << ": " << reason
            << '\n';
        return ExitFailed;
    }
    // The link carries the code without dashes, e.g. AB-CD goes in as ABCD.
    QString bare = access.code();
    bare.remove(QLatin1Char('-'));
    out << "Open on a phone or tablet:\n";
    for (const QString& url : server.urls())
        out << "  " << url << "#code=" << bare << '\n';
    out << "Access code: " << access.code() << '\n'
        << (options.allowChanges ? "Changes allowed" : "Look only") << "; Ctrl-C ends.\n";
    if (osc.running())
        out << "OSC on UDP port " << osc.port() << '\n';
    out.flush();

    // Ctrl-C: a running operation ends at its next step, then the loop.
    QEventLoop loop;
    QTimer stopPoll;
    stopPoll.setInterval(StopPollMs);
    // On a stop, any running bus operation is cancelled before the loop quits, so the wait ends at
    // that operation's next step.
    QObject::connect(&stopPoll, &QTimer::timeout, &loop, [&] {
        if (!CtlBus::stopRequested())
            return;
        session.bus().cancelRunning();
        loop.quit();
    });
    stopPoll.start();

    GroupOperations group(session, options.group, GroupView{});
    group.GoOnline();
    const auto& slot = state.groups.slot(options.group);
    // When no device answers, the pages are still served and the loop still runs; only the message
    // differs.
    if (slot.windowOnline == FlagOn)
        err << "sorvane-ctl: online: " << Members(slot.members) << '\n';
    else if (!CtlBus::stopRequested())
        err << "sorvane-ctl: no device answered; the pages show the group offline\n";
    err.flush();

    // A stop that came during GoOnline skips the wait and goes straight to the shutdown.
    if (!CtlBus::stopRequested())
        loop.exec();
    stopPoll.stop();

    // The pages and OSC go first, then the connections end whatever happens
    // meanwhile.
    osc.stop();
    server.stop();
    bus.operate([&](Operation& operation) {
        // Held for the whole operation, so EndConnection runs to the end even with a stop pending.
        const Operation::Uninterruptible whole(operation);
        EndConnection(operation, options.group, ExitPauseMs);
    });
    bus.finish();
    out << "Stopped.\n";
    return ExitOk;
}

} // namespace sorvane::ctl
