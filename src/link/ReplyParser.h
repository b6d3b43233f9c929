#pragma once

// Finds reply frames (F5 F6 F7, eight header bytes, up to 16 data bytes) in the
// received stream and files their data into a table of reply slots. Waiters
// clear the responder ID or a slot's count, send, wait, then look here.

#include <QByteArrayView>
#include <array>
#include <cstdint>

namespace sorvane
{

inline constexpr int ReplySlotCount = 301; // slots 0..300
inline constexpr int ReplyDataSize = 16;
inline constexpr int StatusSlot = 210;

struct ReplyEntry {
    int count = 0; // data bytes the latest reply delivered; 16 = complete
    std::array<std::uint8_t, ReplyDataSize> data{};

    bool complete() const { return count == ReplyDataSize; }
    // Data byte n, 1-based as the device documents them.
    std::uint8_t byte(int n) const { return data[static_cast<std::size_t>(n - 1)]; }
};

class ReplyParser
{
public:
    // Parses bytes in arrival order; the state carries across calls, so a
    // reply may be split anywhere.
    void feed(QByteArrayView bytes);

    ReplyEntry& entry(int slot);
    const ReplyEntry& entry(int slot) const;
    void clearEntry(int slot);
    void clearEntries(int first, int last); // counts and data
    void clearCounts(int first, int last);  // counts only

    int responderId = 0; // H1 of the last reply; 0 = none since the last clear
    std::uint8_t replyTag = 0;
    std::uint8_t replySlot = 0;
    std::array<std::uint8_t, 8> header{}; // H1..H8 of the last reply

    long long streamPosition() const { return position_; }

private:
    std::array<ReplyEntry, ReplySlotCount> table_{};
    long long position_ = 0; // bytes seen so far; positions never reset
    long long syncF5_ = 0;
    long long syncF6_ = 0;
    long long syncF7_ = 0;
    int step_ = 0;
    bool active_ = false;
};

} // namespace sorvane
