// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlTransfer.h"

#include "programs/ProgramTransfer.h"

#include <utility>

namespace sorvane::ctl
{

namespace
{
// Each memory operation is tried at most 3 times; the loops stop at the first success, e.g. a
// header that answers on the second try is not asked a third time.
constexpr int Attempts = 3;
// The pause, in milliseconds, between a store and its recall.
constexpr int StoreBeforeRecallMs = 2000;

// Reads that check a write go to the end even after Ctrl-C.
class StopHookOff
{
public:
    // The stop hook is saved and left null while this object lives; the destructor restores it,
    // and copying is deleted so it is restored only once.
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

// Points the bus at one ID and returns memory operations on the single-device group; each function
// here starts with it so it works on that ID.
ProgramMemory DeviceMemory(CtlBus& bus, int id)
{
    bus.addressDevice(id);
    return ProgramMemory(bus.state().groups, SingleDeviceGroup);
}
} // namespace

std::optional<ProgramHeader> QueryHeader(CtlBus& bus, int id, int slot)
{
    ProgramMemory memory = DeviceMemory(bus, id);
    std::optional<ProgramHeader> answered;
    // All attempts run inside one operate call; an unanswered header is dropped, and after three
    // of them nothing is returned.
    bus.operate([&](Operation& operation) {
        for (int attempt = 0; attempt < Attempts && !answered; ++attempt) {
            const ProgramHeader header = memory.queryHeader(operation, slot);
            if (header.answered)
                answered = header;
        }
    });
    return answered;
}

std::optional<ProgramImage> ReadSlot(CtlBus& bus, int id, int slot, Stoppable stoppable)
{
    ProgramMemory memory = DeviceMemory(bus, id);
    // The hook is switched off only for Stoppable::No; the optional's destructor restores it when
    // the function returns, after operate has finished.
    std::optional<StopHookOff> whole;
    if (stoppable == Stoppable::No)
        whole.emplace(bus.session());
    std::optional<ProgramImage> image;
    bus.operate([&](Operation& operation) {
        for (int attempt = 0; attempt < Attempts && !image; ++attempt) {
            // Checked before each attempt, so no new read starts once Ctrl-C is seen.
            if (stoppable == Stoppable::Yes && CtlBus::stopRequested())
                break;
            image = memory.readProgram(operation, slot);
        }
    });
    return image;
}

bool WriteSlotVerified(CtlBus& bus, int id, int slot, const ProgramImage& image)
{
    // A write that is not acknowledged is retried without a check read; one that reads back
    // different is written again; at most three rounds.
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        ProgramMemory memory = DeviceMemory(bus, id);
        bool written = false;
        bus.operate(
            [&](Operation& operation) { written = memory.writeProgram(operation, slot, image); });
        if (!written)
            continue;
        // The check read uses Stoppable::No, so Ctrl-C cannot cut it short and leave the write
        // unconfirmed.
        const auto back = ReadSlot(bus, id, slot, Stoppable::No);
        if (back && *back == image)
            return true;
    }
    return false;
}

bool RecallSlot(CtlBus& bus, int id, int slot)
{
    ProgramMemory memory = DeviceMemory(bus, id);
    bool answered = false;
    bus.operate([&](Operation& operation) { answered = memory.recall(operation, slot); });
    return answered;
}

bool RecallChecked(CtlBus& bus, int id, int slot, const ProgramImage& image)
{
    // Two rounds; when the recall answer is lost but the working settings already equal the image,
    // the recall has taken effect.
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
    ProgramMemory memory = DeviceMemory(bus, id);
    bool deleted = false;
    bus.operate([&](Operation& operation) {
        for (int attempt = 0; attempt < Attempts && !deleted; ++attempt) {
            const ProgramHeader header = memory.deleteProgram(operation, slot);
            // Only an answer whose header says not in use counts; an answer that still shows the
            // slot in use is tried again.
            deleted = header.answered && !header.inUse;
        }
    });
    return deleted;
}

void PauseBeforeRecall(CtlBus& bus)
{
    // The pause goes through an operation, so it runs on the bus's clock like any other step.
    bus.operate([](Operation& operation) { operation.pause(StoreBeforeRecallMs); });
}

} // namespace sorvane::ctl
