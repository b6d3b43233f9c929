#include "CtlBus.h"

namespace sorvane::ctl
{

namespace
{
constexpr int StatusAttempts = 3;
constexpr int StatusWaitMs = 40;
} // namespace

CtlBus::CtlBus(const QString& devicePath, SerialLineFactory factory)
    : link_(state_, std::move(factory)), session_{state_, link_, {}}
{
    link_.setDevicePath(devicePath);
    link_.activeGroupTag = [] { return std::optional<int>(SingleDeviceGroup); };
    session_.hooks.stopRequested = [] { return stopRequested(); };
    auto& single = state_.groups.slot(SingleDeviceGroup);
    single.exists = FlagOn;
    single.online = FlagOn;
    single.windowOnline = FlagOn;
}

bool CtlBus::open(QString* reason)
{
    return link_.openPort(reason);
}

void CtlBus::addressDevice(int id)
{
    auto& groups = state_.groups;
    groups.current = SingleDeviceGroup;
    groups.listAddressMode = FlagOn;
    groups.listIndex = 1;
    auto& single = groups.slot(SingleDeviceGroup);
    single.online = FlagOn;
    single.windowOnline = FlagOn;
    single.deviceIdBox = id;
    single.members = {static_cast<std::uint8_t>(id)};
    state_.connectId = id;
    link_.addressCurrentGroup();
}

std::optional<int> CtlBus::currentProgram(int id)
{
    addressDevice(id);
    auto& replies = state_.replies;
    for (int attempt = 0; attempt < StatusAttempts && !stopRequested(); ++attempt) {
        replies.entry(StatusSlot).count = 0;
        link_.SendLevelRequest();
        session_.wait(StatusWaitMs);
        if (replies.responderId == id && replies.entry(StatusSlot).complete())
            return replies.entry(StatusSlot).byte(1);
    }
    return std::nullopt;
}

} // namespace sorvane::ctl
