#include "link/ReplyParser.h"

#include <algorithm>

namespace sorvane
{

namespace
{
constexpr std::uint8_t SyncA = 0xF5;
constexpr std::uint8_t SyncB = 0xF6;
constexpr std::uint8_t SyncC = 0xF7;

// Steps after a sync: 12 is H1, 17 is H6 (the data gate), 19 is H8, 20..35
// the data bytes.
constexpr int StepSynced = 10;
constexpr int StepResponder = 12;
constexpr int StepGate = 17;
constexpr int StepTag = 18;
constexpr int StepSlot = 19;
constexpr int StepFirstData = 20;
constexpr int StepLastData = 35;
constexpr int MinDataGate = 2;

std::size_t SlotIndex(int slot)
{
    return static_cast<std::size_t>(std::clamp(slot, 0, ReplySlotCount - 1));
}
} // namespace

ReplyEntry& ReplyParser::entry(int slot)
{
    return table_[SlotIndex(slot)];
}
const ReplyEntry& ReplyParser::entry(int slot) const
{
    return table_[SlotIndex(slot)];
}

void ReplyParser::clearEntry(int slot)
{
    entry(slot) = ReplyEntry{};
}

void ReplyParser::clearEntries(int first, int last)
{
    for (int slot = std::max(first, 0); slot <= std::min(last, ReplySlotCount - 1); ++slot)
        clearEntry(slot);
}

void ReplyParser::clearCounts(int first, int last)
{
    for (int slot = std::max(first, 0); slot <= std::min(last, ReplySlotCount - 1); ++slot)
        entry(slot).count = 0;
}

void ReplyParser::feed(QByteArrayView bytes)
{
    for (char c : bytes) {
        const auto b = static_cast<std::uint8_t>(c);
        const long long pos = ++position_;
        if (b == SyncA)
            syncF5_ = pos;
        else if (b == SyncB)
            syncF6_ = pos;
        else if (b == SyncC) {
            syncF7_ = pos;
            if (syncF7_ == syncF6_ + 1 && syncF6_ == syncF5_ + 1) {
                step_ = StepSynced;
                active_ = true;
            }
        }
        if (active_)
            ++step_;

        if (step_ <= StepSynced + 1 && step_ >= StepSynced)
            continue;
        if (step_ == StepResponder) {
            header[0] = b;
            responderId = b;
        } else if (step_ > StepResponder && step_ <= StepGate) {
            header[static_cast<std::size_t>(step_ - StepResponder)] = b;
        } else if (step_ == StepTag) {
            header[6] = b;
            replyTag = b;
        } else if (step_ == StepSlot) {
            header[7] = b;
            replySlot = b;
        } else if (step_ >= StepFirstData && step_ <= StepLastData) {
            if (header[5] >= MinDataGate) {
                const int n = step_ - StepSlot;
                auto& e = entry(replySlot);
                e.data[static_cast<std::size_t>(n - 1)] = b;
                e.count = n;
            }
        } else {
            active_ = false;
        }
    }
}

} // namespace sorvane
