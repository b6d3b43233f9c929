// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/ReplyParser.h"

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
constexpr int StepSlot = 19;
constexpr int StepFirstData = 20;
constexpr int StepLastData = 35;
constexpr int MinDataGate = 2;
} // namespace

void ReplyParser::tell() const
{
    if (sink_)
        sink_(current_);
}

void ReplyParser::reset()
{
    syncF5_ = syncF6_ = syncF7_ = 0;
    step_ = 0;
    active_ = false;
    current_ = Reply{};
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
            // A sync needs F5, F6 and F7 at three consecutive positions. It restarts any reply in
            // progress, even mid-frame.
            if (syncF7_ == syncF6_ + 1 && syncF6_ == syncF5_ + 1) {
                step_ = StepSynced;
                active_ = true;
                current_ = Reply{};
            }
        }
        if (active_)
            ++step_;

        // The syncing F7 itself is step 11 and is skipped; the byte after it is step 12, H1.
        if (step_ <= StepSynced + 1 && step_ >= StepSynced)
            continue;
        if (step_ >= StepResponder && step_ <= StepSlot) {
            // Steps 12..19 fill header[0..7]; the sink hears once, when H8 completes the header.
            current_.header[static_cast<std::size_t>(step_ - StepResponder)] = b;
            if (step_ == StepSlot)
                tell();
        } else if (step_ >= StepFirstData && step_ <= StepLastData) {
            // When H6 is below 2 the data bytes are dropped, but step_ still advances, so the
            // frame still ends after step 35.
            if (current_.gate() >= MinDataGate) {
                // Step 20 gives n = 1, which is data[0] with count 1; step 35 gives n = 16, a
                // complete reply.
                const int n = step_ - StepSlot;
                current_.data[static_cast<std::size_t>(n - 1)] = b;
                current_.count = n;
                tell();
            }
        } else {
            // Before any sync (step 0) or after step 35, counting stops and each byte lands here
            // until the next sync.
            active_ = false;
        }
    }
}

} // namespace sorvane
