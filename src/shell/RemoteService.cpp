// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/RemoteService.h"

#include "remote/OscServer.h"
#include "remote/RemoteAccess.h"
#include "remote/RemoteHub.h"
#include "remote/RemoteServer.h"

#include <QHostAddress>
#include <QSettings>

namespace sorvane
{

// The members are built in their declared order, so the hub and the access code exist before the
// servers that take them by reference. The stored allow-changes choice goes to the hub, and the
// stored start choices run at once.
RemoteService::RemoteService(Session& session, QSettings& settings, QObject* parent)
    : QObject(parent), store_(settings), settings_(LoadRemoteSettings(settings)),
      hub_(std::make_unique<RemoteHub>(session)), access_(std::make_unique<RemoteAccess>()),
      server_(std::make_unique<RemoteServer>(*hub_, *access_)),
      osc_(std::make_unique<OscServer>(session, *hub_))
{
    hub_->setAllowChanges(settings_.allowChanges);
    // The servers' running signals are passed on as the service's own.
    connect(server_.get(), &RemoteServer::runningChanged, this, &RemoteService::runningChanged);
    connect(osc_.get(), &OscServer::runningChanged, this, &RemoteService::oscRunningChanged);
    if (settings_.startWithProgram)
        start();
    if (settings_.oscOn)
        startOsc();
}

RemoteService::~RemoteService()
{
    // The servers go first: the web server tells the hub of every page it closes.
    osc_->stop();
    // Each server is stopped and destroyed before the access and hub members, so the hub still
    // exists while the web server closes its pages.
    osc_.reset();
    server_->stop();
    server_.reset();
}

bool RemoteService::start()
{
    if (server_->running())
        return true;
    QHostAddress address;
    if (!listenAddress(address))
        return false;
    // Every start makes a fresh access code and announces it before the server listens.
    access_->newCode();
    emit codeChanged();
    QString reason;
    if (!server_->start(address, quint16(settings_.port), &reason)) {
        // If the server gives no reason, the message names the port instead, for example port
        // 8080.
        lastError_ = reason.isEmpty() ? tr("The remote cannot listen on port %1.")
                                            .arg(settings_.port)
                                      : reason;
        return false;
    }
    lastError_.clear();
    return true;
}

bool RemoteService::listenAddress(QHostAddress& address)
{
    // An empty setting means all interfaces; any other text must parse as an address, or the start
    // fails with lastError set.
    address = QHostAddress(QHostAddress::Any);
    if (!settings_.address.isEmpty() && !address.setAddress(settings_.address)) {
        lastError_ = tr("%1 is not an address of this computer.").arg(settings_.address);
        return false;
    }
    return true;
}

bool RemoteService::startOsc()
{
    if (osc_->running())
        return true;
    QHostAddress address;
    if (!listenAddress(address))
        return false;
    QString reason;
    if (!osc_->start(address, quint16(settings_.oscPort), &reason)) {
        lastError_ = tr("OSC cannot listen on UDP port %1: %2").arg(settings_.oscPort).arg(reason);
        return false;
    }
    lastError_.clear();
    // Being on is recorded and saved here, but SaveRemoteSettings stores it only together with
    // startWithProgram.
    settings_.oscOn = true;
    save();
    return true;
}

void RemoteService::stopOsc()
{
    osc_->stop();
    settings_.oscOn = false;
    save();
}

bool RemoteService::oscRunning() const
{
    return osc_->running();
}

void RemoteService::setOscPort(int port)
{
    settings_.oscPort = port;
    save();
}

// Unlike stopOsc, stopping the web remote changes no stored setting.
void RemoteService::stop()
{
    server_->stop();
}

bool RemoteService::running() const
{
    return server_->running();
}

void RemoteService::setAddress(const QString& address)
{
    settings_.address = address;
    save();
}

void RemoteService::setPort(int port)
{
    settings_.port = port;
    save();
}

bool RemoteService::allowChanges() const
{
    return hub_->allowChanges();
}

void RemoteService::setAllowChanges(bool allow)
{
    settings_.allowChanges = allow;
    hub_->setAllowChanges(allow);
    save();
}

void RemoteService::setStartWithProgram(bool start)
{
    settings_.startWithProgram = start;
    save();
}

QString RemoteService::code() const
{
    return access_->code();
}

void RemoteService::newCode()
{
    access_->newCode();
    emit codeChanged();
}

QStringList RemoteService::urls() const
{
    return server_->urls();
}

QString RemoteService::urlWithCode() const
{
    const QStringList all = urls();
    if (all.isEmpty())
        return {};
    QString code = access_->code();
    code.remove(u'-');
    // Dashes are removed from the code: a code ABC-123 gives the first URL followed by
    // #code=ABC123.
    return all.first() + QStringLiteral("#code=") + code;
}

void RemoteService::save()
{
    // Every setter saves at once, with all the remote settings written together.
    SaveRemoteSettings(store_, settings_);
}

} // namespace sorvane
