// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/ProgramMemory.h"

#include "link/WaitPumping.h"
#include "programs/ProgramTransfer.h"
#include "session/Addressing.h"
#include "session/Exchange.h"
#include "session/Session.h"

#include <algorithm>
#include <vector>

namespace sorvane
{

namespace
{
// Block 1 is where queryHeader finds the in-use byte and the name.
constexpr int HeaderBlock = 1;
// Header query timing: a slot that never answers gets 10 ms, then two rounds of 10 ms plus a new
// request and 30 ms, so 90 ms of listening and three requests in all.
constexpr int HeaderFirstWaitMs = 10;
constexpr int HeaderRetryWaitMs = 10;
constexpr int HeaderAfterRetryWaitMs = 30;
constexpr int HeaderRetries = 2;
constexpr int DeleteWaitMs = 5;
// Ten steps of 1.6 s each, the main gauge moving by 10 per step, from 10 up to 100.
constexpr int RecallSteps = 10;
constexpr int RecallStepMs = 1600;
constexpr int StoreBeforeRecallMs = 2000;
// The gauge after slot n shows (n + 1) × 6: 12 after slot 1, 96 after slot 15.
constexpr int RefreshProgressStep = 6;

// Program numbers a device knows: 0 (the working settings) and the slots.
bool KnownProgram(int slot)
{
    // Slot 0 passes as well as 1..16, so the working settings go through the same check; -1 or 17
    // are refused before anything is sent.
    return slot >= WorkingSettings && slot <= ProgramSlotCount;
}
} // namespace

// Always exactly ProgramNameLength characters: with 10, "Bass" becomes "Bass" and six spaces, and
// a longer name is cut.
QByteArray ProgramNameBytes(const QString& name)
{
    return name.left(ProgramNameLength)
        .leftJustified(ProgramNameLength, QLatin1Char(' '))
        .toLatin1();
}

// Keeps a reference to the group table, so the table must outlive this object; member 1 starts
// selected.
ProgramMemory::ProgramMemory(const GroupTable& groups, int group) : groups_(groups), group_(group)
{
}

bool ProgramMemory::fansOut() const
{
    // Only 1 up to but not including SingleDeviceGroup fans out; 0, SingleDeviceGroup itself and
    // any other number work on one device.
    return group_ >= 1 && group_ < SingleDeviceGroup;
}

int ProgramMemory::memberCount() const
{
    if (!fansOut())
        return 1;
    // Read from the table on each call, so members added or removed between calls change the
    // count.
    return static_cast<int>(groups_.slot(group_).members.size());
}

std::uint8_t ProgramMemory::deviceOf(int member) const
{
    // For a single-device group the argument is ignored and the edit device of SingleDeviceGroup
    // is returned, whatever group_ holds.
    if (fansOut())
        return groups_.memberAt(group_, member);
    return EditDevice(groups_, SingleDeviceGroup);
}

void ProgramMemory::forEachMember(const std::function<void(int member)>& work)
{
    // Runs once with member 1, without changing selected_ or telling memberProgress anything.
    if (!fansOut()) {
        work(1);
        return;
    }
    const int count = memberCount();
    if (memberProgress)
        memberProgress(0, count);
    for (int member = 1; member <= count; ++member) {
        // The per-member methods all address selected_, so it is set before work; after the loop
        // the last member stays selected.
        selectMember(member);
        work(member);
        if (memberProgress)
            memberProgress(member, count);
    }
    if (memberProgress)
        memberProgress(0, 0);
}

ProgramHeader ProgramMemory::queryHeader(Operation& operation, int slot)
{
    if (!KnownProgram(slot))
        return {};
    // A new transfer for each query starts with an empty block store, so a header left from an
    // earlier query never counts.
    ProgramTransfer transfer(operation, group_, deviceOf(selected_));
    transfer.requestBlock(slot, HeaderBlock);
    operation.listen(HeaderFirstWaitMs);
    // Each round first looks again for 10 ms, and only then asks anew; a block that arrives during
    // that look ends the loop without another request.
    for (int retry = 0; retry < HeaderRetries && !transfer.headerBlock(); ++retry) {
        operation.listen(HeaderRetryWaitMs);
        if (transfer.headerBlock())
            break;
        transfer.requestBlock(slot, HeaderBlock);
        operation.listen(HeaderAfterRetryWaitMs);
    }

    ProgramHeader header;
    const auto block = transfer.headerBlock();
    header.answered = block.has_value();
    // A block that arrived with a zero in-use byte gives answered true, inUse false and an empty
    // name.
    if (block && (*block)[ImageLayout::InUse] != 0) {
        header.inUse = true;
        // Taken as ProgramNameLength Latin-1 bytes from ImageLayout::Name, so the padding spaces
        // stay in the name.
        header.name = QString::fromLatin1(
            reinterpret_cast<const char*>(block->data()) + ImageLayout::Name, ProgramNameLength);
    }
    return header;
}

void ProgramMemory::refresh(Operation& operation,
                            const std::function<void(int slot, const ProgramHeader&)>& row)
{
    operation.progress(0);
    for (int slot = 1; slot <= ProgramSlotCount; ++slot) {
        PumpMessages();
        ProgramHeader header;
        {
            // A closing window ends the listing after the slot being asked.
            const Operation::Uninterruptible whole(operation);
            // The braces limit the uninterruptible part to the one query; the listing can stop
            // only between slots.
            header = queryHeader(operation, slot);
        }
        if (row)
            row(slot, header);
        PumpMessages();
        operation.progress((slot + 1) * RefreshProgressStep);
        // This comes after row() and the progress update, so a slot already asked is still shown
        // when a cancel ends the listing.
        operation.checkpoint();
    }
    // The gauge is set full and then cleared at once.
    operation.progress(100);
    operation.progress(0);
}

std::optional<ProgramImage> ProgramMemory::readProgram(Operation& operation, int slot)
{
    if (!KnownProgram(slot))
        return std::nullopt;
    ProgramTransfer transfer(operation, group_, deviceOf(selected_));
    // This is true once block 18 arrived, yet blocksRead still gives nothing unless all 18 did.
    if (!transfer.readProgram(slot))
        return std::nullopt;
    return transfer.blocksRead();
}

bool ProgramMemory::writeProgram(Operation& operation, int slot, const ProgramImage& image)
{
    if (!KnownProgram(slot))
        return false;
    return ProgramTransfer(operation, group_, deviceOf(selected_)).writeProgram(slot, image);
}

ProgramHeader ProgramMemory::deleteProgram(Operation& operation, int slot)
{
    if (!KnownProgram(slot))
        return {};
    // One Exchange is sent at most twice, 5 ms apart; the second send happens only when nothing
    // answered the first.
    Exchange deletion(operation,
                      Addressed(MakeCommand(Cmd::DeleteProgram, 0, {std::uint8_t(slot)}), group_,
                                deviceOf(selected_)),
                      group_);
    deletion.send();
    operation.listen(DeleteWaitMs);
    if (!deletion.answered()) {
        deletion.send();
        operation.listen(DeleteWaitMs);
    }
    // Returns whatever the device now reports for the slot, so the caller sees whether the delete
    // took.
    return queryHeader(operation, slot);
}

bool ProgramMemory::recall(Operation& operation, int slot)
{
    if (!KnownProgram(slot))
        return false;
    auto& state = operation.state();
    // Any answer from a device asked counts, whenever it comes.
    std::vector<std::uint8_t> asked;
    bool answered = false;
    // The watch lasts to the end of the function, so it is in place before the first send and
    // through the whole wait.
    const ReplyWatch answers(
        operation.link(), ReplyMatch{}, [&asked, &answered](const Reply& reply) {
            if (std::find(asked.begin(), asked.end(), reply.responder()) != asked.end())
                answered = true;
        });
    forEachMember([&](int member) {
        const std::uint8_t device = deviceOf(member);
        // Each device goes into asked before its command is sent, so an immediate reply is already
        // recognized.
        asked.push_back(device);
        operation.send(
            Addressed(MakeCommand(Cmd::RecallProgram, 0, {std::uint8_t(slot)}), group_, device),
            group_);
    });
    // The devices take their time to load the program; the level display
    // must not poll meanwhile.
    for (int step = 1; step <= RecallSteps; ++step) {
        operation.progress(step * 10);
        state.idleCounter = 0;
        operation.pause(RecallStepMs);
    }
    operation.link().takeInReceived();
    // With no answer, the current program number stays as it was.
    if (answered)
        state.currentProgram = slot;
    operation.progress(0);
    return answered;
}

bool ProgramMemory::storeAndRecall(Operation& operation, int slot,
                                   const std::optional<QString>& name)
{
    if (!KnownProgram(slot))
        return false;
    auto& state = operation.state();
    bool written = true;
    if (name) {
        // One image, packed from the group's current parameters, named and flagged in use, goes to
        // every member.
        state.writeImage = PackProgramImage(state.params.group(group_));
        SetProgramName(state.writeImage, ProgramNameBytes(*name));
        state.writeImage[ImageLayout::InUse] = ProgramInUse;
        forEachMember(
            [&](int) { written = writeProgram(operation, slot, state.writeImage) && written; });
        // A slot that did not take the whole program is not put into service.
        if (!written)
            return false;
        operation.pause(StoreBeforeRecallMs);
    }
    // Only the store is reported: recall's own result is dropped, so a call with no name returns
    // true even when no device answered.
    recall(operation, slot);
    return written;
}

} // namespace sorvane
