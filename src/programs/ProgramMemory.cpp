#include "programs/ProgramMemory.h"

#include "link/WaitPumping.h"
#include "programs/ProgramTransfer.h"

namespace sorvane
{

namespace
{
constexpr int HeaderBlock = 1;
constexpr int HeaderFirstWaitMs = 10;
constexpr int HeaderRetryWaitMs = 10;
constexpr int HeaderAfterRetryWaitMs = 30;
constexpr int HeaderRetries = 2;
constexpr int DeleteWaitMs = 5;
constexpr int RecallSteps = 10;
constexpr int RecallStepMs = 1600;
constexpr int StoreBeforeRecallMs = 2000;
constexpr int RefreshProgressStep = 6;

// Program numbers a device knows: 0 (the working settings) and the slots.
bool KnownProgram(int slot)
{
    return slot >= WorkingSettings && slot <= ProgramSlotCount;
}
} // namespace

QByteArray ProgramNameBytes(const QString& name)
{
    return name.left(ProgramNameLength)
        .leftJustified(ProgramNameLength, QLatin1Char(' '))
        .toLatin1();
}

ProgramMemory::ProgramMemory(Session& session, int group) : session_(session), group_(group) {}

bool ProgramMemory::fansOut() const
{
    return group_ >= 1 && group_ < SingleDeviceGroup;
}

int ProgramMemory::memberCount() const
{
    if (!fansOut())
        return 1;
    return static_cast<int>(session_.state.groups.slot(group_).members.size());
}

int ProgramMemory::deviceOf(int member) const
{
    const auto& groups = session_.state.groups;
    if (fansOut())
        return groups.memberAt(group_, member);
    // The single device: the ID box in list-address mode, else whoever the
    // packet was last addressed to.
    return groups.listAddressMode == FlagOn ? groups.slot(SingleDeviceGroup).deviceIdBox
                                            : session_.state.packet.DeviceId;
}

void ProgramMemory::selectMember(int member)
{
    session_.state.groups.listIndex = member;
}

int ProgramMemory::selectedMember() const
{
    return session_.state.groups.listIndex;
}

void ProgramMemory::forEachMember(const std::function<void(int member)>& work)
{
    if (!fansOut()) {
        work(1);
        return;
    }
    const int count = memberCount();
    if (memberProgress)
        memberProgress(0, count);
    for (int member = 1; member <= count; ++member) {
        selectMember(member);
        work(member);
        if (memberProgress)
            memberProgress(member, count);
    }
    if (memberProgress)
        memberProgress(0, 0);
}

ProgramHeader ProgramMemory::queryHeader(int slot)
{
    if (!KnownProgram(slot))
        return {};
    auto& replies = session_.state.replies;
    replies.clearEntry(HeaderBlock);
    ProgramTransfer transfer(session_, group_);
    transfer.requestBlock(slot, HeaderBlock);
    session_.wait(HeaderFirstWaitMs);
    for (int retry = 0; retry < HeaderRetries; ++retry) {
        if (replies.entry(HeaderBlock).complete())
            break;
        session_.wait(HeaderRetryWaitMs);
        transfer.requestBlock(slot, HeaderBlock);
        session_.wait(HeaderAfterRetryWaitMs);
    }

    ProgramHeader header;
    const auto& entry = replies.entry(HeaderBlock);
    header.answered = entry.complete();
    if (header.answered && entry.data[ImageLayout::InUse] != 0) {
        header.inUse = true;
        header.name = QString::fromLatin1(reinterpret_cast<const char*>(entry.data.data()) +
                                              ImageLayout::Name,
                                          ProgramNameLength);
    }
    return header;
}

void ProgramMemory::refresh(const std::function<void(int slot, const ProgramHeader&)>& row)
{
    stopRefresh_ = false;
    session_.state.replies.clearEntries(1, ReplySlotCount - 1);
    session_.progress(0);
    for (int slot = 1; slot <= ProgramSlotCount && !stopRefresh_; ++slot) {
        PumpMessages();
        const ProgramHeader header = queryHeader(slot);
        if (row)
            row(slot, header);
        PumpMessages();
        session_.progress((slot + 1) * RefreshProgressStep);
    }
    session_.progress(100);
    session_.progress(0);
}

void ProgramMemory::stopRefresh()
{
    stopRefresh_ = true;
}

std::optional<ProgramImage> ProgramMemory::readProgram(int slot)
{
    if (!KnownProgram(slot))
        return std::nullopt;
    ProgramTransfer transfer(session_, group_);
    if (!transfer.readProgram(slot))
        return std::nullopt;
    return transfer.blocksRead();
}

bool ProgramMemory::writeProgram(int slot, const ProgramImage& image)
{
    if (!KnownProgram(slot))
        return false;
    return ProgramTransfer(session_, group_).writeProgram(slot, image);
}

ProgramHeader ProgramMemory::deleteProgram(int slot)
{
    if (!KnownProgram(slot))
        return {};
    auto& state = session_.state;
    state.replies.responderId = 0;
    auto& p = state.packet;
    p.Command = Cmd::DeleteProgram;
    p.Index = 0;
    p.setData({static_cast<std::uint8_t>(slot)});
    session_.link.SendCommandToGroup(group_);
    session_.wait(DeleteWaitMs);
    if (state.replies.responderId == 0) {
        session_.link.SendCommandToGroup(group_);
        session_.wait(DeleteWaitMs);
    }
    return queryHeader(slot);
}

bool ProgramMemory::recall(int slot)
{
    if (!KnownProgram(slot))
        return false;
    auto& state = session_.state;
    state.replies.responderId = 0;
    // Each send clears the responder ID: an answer to an earlier member is
    // noted before the next member is asked.
    bool answered = false;
    forEachMember([&](int) {
        session_.link.takeInReceived();
        answered = answered || state.replies.responderId != 0;
        auto& p = state.packet;
        p.Command = Cmd::RecallProgram;
        p.Index = 0;
        p.setData({static_cast<std::uint8_t>(slot)});
        session_.link.SendCommandToGroup(group_);
    });
    // The devices take their time to load the program; the level display
    // must not poll meanwhile.
    for (int step = 1; step <= RecallSteps; ++step) {
        session_.progress(step * 10);
        state.idleCounter = 0;
        WaitPumping(RecallStepMs);
    }
    session_.link.takeInReceived();
    answered = answered || state.replies.responderId != 0;
    if (answered)
        state.currentProgram = slot;
    session_.progress(0);
    return answered;
}

bool ProgramMemory::storeAndRecall(int slot, const std::optional<QString>& name)
{
    if (!KnownProgram(slot))
        return false;
    auto& state = session_.state;
    bool written = true;
    if (name) {
        state.writeImage = PackProgramImage(state.params.group(group_));
        SetProgramName(state.writeImage, ProgramNameBytes(*name));
        state.writeImage[ImageLayout::InUse] = ProgramInUse;
        forEachMember([&](int) { written = writeProgram(slot, state.writeImage) && written; });
        // A slot that did not take the whole program is not put into service.
        if (!written)
            return false;
        WaitPumping(StoreBeforeRecallMs);
    }
    recall(slot);
    return written;
}

} // namespace sorvane
