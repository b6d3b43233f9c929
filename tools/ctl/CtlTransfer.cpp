#include "CtlTransfer.h"

#include "link/WaitPumping.h"
#include "programs/ProgramTransfer.h"

#include <utility>

namespace sorvane::ctl
{

namespace
{
constexpr int Attempts = 3;
constexpr int StoreBeforeRecallMs = 2000;

// Reads that check a write go to the end even after Ctrl-C.
class StopHookOff
{
public:
    explicit StopHookOff(Session& session)
        : session_(session), saved_(std::exchange(session.hooks.stopRequested, nullptr))
    {
    }
    ~StopHookOff() { session_.hooks.stopRequested = std::move(saved_); }
    StopHookOff(const StopHookOff&) = delete;
    StopHookOff& operator=(const StopHookOff&) = delete;

private:
    Session& session_;
    std::function<bool()> saved_;
};
} // namespace

std::optional<ProgramHeader> QueryHeader(CtlBus& bus, int id, int slot)
{
    bus.addressDevice(id);
    ProgramMemory memory(bus.session(), SingleDeviceGroup);
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        const ProgramHeader header = memory.queryHeader(slot);
        if (header.answered)
            return header;
    }
    return std::nullopt;
}

std::optional<ProgramImage> ReadSlot(CtlBus& bus, int id, int slot, Stoppable stoppable)
{
    bus.addressDevice(id);
    std::optional<StopHookOff> whole;
    if (stoppable == Stoppable::No)
        whole.emplace(bus.session());
    std::optional<ProgramImage> image;
    for (int attempt = 0; attempt < Attempts && !image; ++attempt) {
        if (stoppable == Stoppable::Yes && CtlBus::stopRequested())
            break;
        image = ProgramMemory(bus.session(), SingleDeviceGroup).readProgram(slot);
    }
    return image;
}

bool WriteSlotVerified(CtlBus& bus, int id, int slot, const ProgramImage& image)
{
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        bus.addressDevice(id);
        ProgramMemory memory(bus.session(), SingleDeviceGroup);
        if (!memory.writeProgram(slot, image))
            continue;
        const auto back = ReadSlot(bus, id, slot, Stoppable::No);
        if (back && *back == image)
            return true;
    }
    return false;
}

bool RecallSlot(CtlBus& bus, int id, int slot)
{
    bus.addressDevice(id);
    ProgramMemory memory(bus.session(), SingleDeviceGroup);
    return memory.recall(slot);
}

bool RecallChecked(CtlBus& bus, int id, int slot, const ProgramImage& image)
{
    constexpr int RecallAttempts = 2;
    for (int attempt = 0; attempt < RecallAttempts; ++attempt) {
        if (RecallSlot(bus, id, slot))
            return true;
        const auto working = ReadSlot(bus, id, WorkingSettings, Stoppable::No);
        if (working && *working == image)
            return true;
    }
    return false;
}

bool DeleteSlot(CtlBus& bus, int id, int slot)
{
    bus.addressDevice(id);
    ProgramMemory memory(bus.session(), SingleDeviceGroup);
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        const ProgramHeader header = memory.deleteProgram(slot);
        if (header.answered && !header.inUse)
            return true;
    }
    return false;
}

void PauseBeforeRecall()
{
    WaitPumping(StoreBeforeRecallMs);
}

} // namespace sorvane::ctl
