// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlBus.h"

#include "session/Addressing.h"
#include "session/Exchange.h"

namespace sorvane::ctl
{

namespace
{
// Three polls with 40 ms of listening after each, so a device that never answers costs
// currentProgram about 120 ms before it gives up.
constexpr int StatusAttempts = 3;
constexpr int StatusWaitMs = 40;
} // namespace

// The link and the session both take state_ by reference, which works because state_ is declared
// before them in the class. The single-device group is marked existing and online from the start,
// so later steps find a usable group.
CtlBus::CtlBus(const QString& devicePath, SerialLineFactory factory,
               std::unique_ptr<OperationClock> clock, const QString& portName)
    : link_(state_, std::move(factory)), session_(state_, link_, std::move(clock))
{
    link_.setDevicePath(devicePath, portName);
    // The session asks this hook whether to stop, so a signal that sets the static flag ends
    // session work too.
    session_.hooks.stopRequested = [] { return stopRequested(); };
    state_.groups.current = SingleDeviceGroup;
    auto& single = state_.groups.slot(SingleDeviceGroup);
    single.exists = FlagOn;
    single.online = FlagOn;
    single.windowOnline = FlagOn;
}

bool CtlBus::open(QString* reason)
{
    return link_.openPort(reason);
}

void CtlBus::operate(const std::function<void(Operation&)>& step)
{
    session_.bus().run(QStringLiteral("sorvane-ctl"), nullptr, step);
}

// Narrows the single-device group to exactly this ID and also sets it as connectId before going
// online, so the commands that follow reach only this device.
void CtlBus::addressDevice(int id)
{
    auto& groups = state_.groups;
    groups.current = SingleDeviceGroup;
    auto& single = groups.slot(SingleDeviceGroup);
    single.online = FlagOn;
    single.windowOnline = FlagOn;
    single.deviceIdBox = id;
    single.members = {static_cast<std::uint8_t>(id)};
    state_.connectId = id;
    state_.mode.goOnline();
}

std::optional<int> CtlBus::currentProgram(int id)
{
    addressDevice(id);
    std::optional<int> program;
    operate([&](Operation& operation) {
        // The poll is addressed to this device, and the watch matches replies to it. The watch is
        // created before the first send, so a reply heard during listen is counted. Byte 1 of the
        // reply is taken as the program number.
        CommandPacket poll = MakeCommand(Cmd::LevelRequest, 0, {Cmd::LevelRequest});
        poll = Addressed(poll, SingleDeviceGroup, static_cast<std::uint8_t>(id));
        const ReplyWatch status(link_, ReplyMatch::For(poll));
        // The step returns at the first reply it hears. A stop request ends the loop, and program
        // stays empty.
        for (int attempt = 0; attempt < StatusAttempts && !stopRequested(); ++attempt) {
            link_.SendLevelRequest(poll);
            operation.listen(StatusWaitMs);
            if (status.heard()) {
                program = status.last().byte(1);
                return;
            }
        }
    });
    return program;
}

void CtlBus::finish()
{
    // Waits on the link before going offline, so queued frames are not dropped when the program
    // ends.
    link_.waitForFrames(1);
    state_.mode.goOffline();
}

} // namespace sorvane::ctl
