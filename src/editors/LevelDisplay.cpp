// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/LevelDisplay.h"

#include "link/WaitPumping.h"
#include "session/Addressing.h"

namespace sorvane
{

namespace
{
constexpr int IdleFull = 100;
constexpr int PollFromIdle = 99; // 99 x 50 ms after the last command
constexpr int SilentTicksBeforeClear = 8;
constexpr int MaxPendingForPoll = 2;
} // namespace

int TemperatureFromByte(std::uint8_t byte)
{
    return byte <= 128 ? byte : 256 - byte;
}

QString TemperatureText(int degrees)
{
    return QString::number(degrees) + QStringLiteral("℃");
}

LevelDisplay::LevelDisplay(Session& session, QObject* parent)
    : QObject(parent), session_(session), startTimer_(this), pollTimer_(this)
{
    startTimer_.setObjectName(QStringLiteral("LEVEL_START"));
    startTimer_.setInterval(50);
    pollTimer_.setObjectName(QStringLiteral("Level_Disp_time"));
    pollTimer_.setInterval(220);
    connect(&startTimer_, &QTimer::timeout, this, &LevelDisplay::startTick);
    connect(&pollTimer_, &QTimer::timeout, this, &LevelDisplay::pollTick);
    connect(&session_.link, &DeviceLink::levelDisplayCleared, this, &LevelDisplay::commandSent);
}

void LevelDisplay::SetLevelDisplay(bool on)
{
    session_.state.idleCounter = IdleFull;
    if (!exists())
        return;
    on_ = on;
    if (on) {
        // Readings from an earlier run of the display must not show again.
        noReplyTicks_ = 0;
        fresh_.reset();
        startTimer_.start();
    } else {
        startTimer_.stop();
        pollTimer_.stop();
        ClearLevelDisplay();
    }
    if (view_.showDisplay)
        view_.showDisplay(on);
}

void LevelDisplay::ClearLevelDisplay()
{
    if (!exists())
        return;
    session_.state.levels = {0, 0, 0, 0, session_.state.levels.serial + 1};
    if (view_.setMeters)
        view_.setMeters(0, 0, 0);
    if (view_.setTemperature)
        view_.setTemperature(0, TemperatureText(0));
}

void LevelDisplay::stop()
{
    on_ = false;
    startTimer_.stop();
    pollTimer_.stop();
}

void LevelDisplay::startTick()
{
    PumpMessages();
    PumpMessages();
    int& idle = session_.state.idleCounter;
    if (visible() && view_.setIdleGauge)
        view_.setIdleGauge(idle);
    if (idle < IdleFull)
        ++idle;
    if (idle < PollFromIdle) {
        pollTimer_.stop();
        ClearLevelDisplay();
    } else if (!pollTimer_.isActive()) {
        pollTimer_.start();
    } else if (idle >= IdleFull && visible()) {
        startTimer_.stop();
    }
}

void LevelDisplay::resumeStartTicks()
{
    if (on_ && !startTimer_.isActive())
        startTimer_.start();
}

void LevelDisplay::commandSent()
{
    ClearLevelDisplay();
    resumeStartTicks();
}

void LevelDisplay::watchStatus()
{
    const int device = EditDevice(session_.state.groups, SingleDeviceGroup);
    if (device == watchedDevice_)
        return;
    watchedDevice_ = device;
    fresh_.reset();
    CommandPacket poll = MakeCommand(Cmd::LevelRequest, 0, {Cmd::LevelRequest});
    poll.DeviceId = static_cast<std::uint8_t>(device);
    statusWatch_ = std::make_unique<ReplyWatch>(session_.link, ReplyMatch::For(poll),
                                                [this](const Reply& reply) { fresh_ = reply; });
}

void LevelDisplay::pollTick()
{
    // An operation owns the bus: no poll, and no tick counted without one.
    if (!visible() || session_.bus().busy())
        return;
    // The idle counter went down while the start ticks rested (a program is
    // being recalled): no poll until it has run up again.
    if (session_.state.idleCounter < PollFromIdle) {
        pollTimer_.stop();
        ClearLevelDisplay();
        resumeStartTicks();
        return;
    }
    for (int i = 0; i < 3; ++i)
        PumpMessages();
    watchStatus();
    // A reply the threads are late with still shows; one already taken in
    // needs no trip to the link thread.
    if (!fresh_)
        session_.link.takeInReceived();
    if (fresh_) {
        noReplyTicks_ = 0;
        const Reply& status = *fresh_;
        if (view_.setMeters)
            view_.setMeters(status.byte(2), status.byte(3), status.byte(4));
        const int degrees = TemperatureFromByte(status.byte(6));
        auto& levels = session_.state.levels;
        levels = {status.byte(2), status.byte(3), status.byte(4), degrees, levels.serial + 1};
        if (view_.setTemperature)
            view_.setTemperature(degrees, TemperatureText(degrees));
    } else if (++noReplyTicks_ > SilentTicksBeforeClear) {
        ClearLevelDisplay();
    }
    // With two frames pending the request waits a tick; the meters keep the
    // last complete reply meanwhile.
    if (session_.state.link.framesPending.load() < MaxPendingForPoll) {
        fresh_.reset(); // what counts next tick is the answer to this request
        session_.link.SendLevelRequest(
            AddressedToGroup(session_.state.groups, CommandPacket{}, SingleDeviceGroup));
    }
}

} // namespace sorvane
