// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/Bus.h"

#include "session/Addressing.h"
#include "session/Operation.h"
#include "session/Session.h"

#include <algorithm>

namespace sorvane
{

namespace
{
// Two held commands with the same key set the same thing; the later wins.
bool SameSetting(const CommandPacket& a, const CommandPacket& b)
{
    return a.Command == b.Command && a.Index == b.Index && a.Type == b.Type;
}
} // namespace

Bus::Bus(Session& session) : session_(session) {}

Bus::~Bus() = default;

void Bus::SendCommand(const CommandPacket& command, int group)
{
    // What change handlers send while controls are loaded goes nowhere.
    if (session_.state.mode.muted())
        return;
    if (busy()) {
        hold(command, group);
        return;
    }
    session_.link.SendCommand(AddressedToGroup(session_.state.groups, command, group), group);
}

void Bus::hold(const CommandPacket& command, int group)
{
    const auto same = std::find_if(held_.begin(), held_.end(), [&](const Held& held) {
        return held.group == group && SameSetting(held.command, command);
    });
    if (same != held_.end())
        same->command = command;
    else
        held_.push_back({command, group});
}

void Bus::sendHeld()
{
    // Sending waits with events running: an operation may start meanwhile,
    // and then the rest wait for its end in turn.
    while (!held_.empty() && !busy()) {
        const Held next = held_.front();
        held_.erase(held_.begin());
        SendCommand(next.command, next.group);
    }
}

bool Bus::run(const QString& title, const QObject* owner,
              const std::function<void(Operation&)>& work)
{
    if (running_) {
        emit refused(tr("Wait: %1 is still running.").arg(running_->title()));
        return false;
    }
    Operation operation(session_, title, owner);
    {
        // However the work ends, the bus is free afterwards.
        struct Running {
            Bus& bus;
            ~Running() { bus.running_ = nullptr; }
        } running{*this};
        running_ = &operation;
        emit busyChanged(true);
        try {
            work(operation);
        } catch (const OperationCancelled&) {
            // Ended at a step after its window asked it to: the gauge it
            // may have left halfway goes back to rest.
            session_.progress(0);
        }
    }
    emit busyChanged(false);
    sendHeld();
    return true;
}

QString Bus::runningTitle() const
{
    return running_ ? running_->title() : QString();
}

bool Bus::runsFor(const QObject* owner) const
{
    return running_ && owner && running_->owner() == owner;
}

bool Bus::cancel(const QObject* owner)
{
    if (!runsFor(owner))
        return false;
    running_->requestCancel();
    return true;
}

void Bus::cancelRunning()
{
    if (running_)
        running_->requestCancel();
}

} // namespace sorvane
