// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Finds reply frames (F5 F6 F7, eight header bytes, up to 16 data bytes) in the
// received stream and tells what it has of each reply as it grows: once its
// header is complete, and again after every data byte it keeps. Whoever asked
// for a reply picks its own out of these by device and slot; nothing is kept
// here for a waiter to clear.

#include <QByteArrayView>
#include <array>
#include <cstdint>
#include <functional>

namespace sorvane
{

inline constexpr int ReplyDataSize = 16;
inline constexpr int StatusSlot = 210; // the status reply to a connect or a level request

struct Reply {
    std::array<std::uint8_t, 8> header{}; // H1..H8
    int count = 0;                        // data bytes kept so far; 16 = complete
    std::array<std::uint8_t, ReplyDataSize> data{};

    std::uint8_t responder() const { return header[0]; } // H1: the device that answers
    std::uint8_t gate() const { return header[5]; }      // H6: data kept only from 2 up
    std::uint8_t tag() const { return header[6]; }       // H7: a program number echoed
    std::uint8_t slot() const { return header[7]; }      // H8: what the data is
    bool complete() const { return count == ReplyDataSize; }
    // Data byte n, 1-based as the devices document them.
    std::uint8_t byte(int n) const { return data[static_cast<std::size_t>(n - 1)]; }
};

class ReplyParser
{
public:
    using Sink = std::function<void(const Reply&)>;

    explicit ReplyParser(Sink sink = {}) : sink_(std::move(sink)) {}
    void setSink(Sink sink) { sink_ = std::move(sink); }

    // Parses bytes in arrival order; the state carries across calls, so a
    // reply may be split anywhere.
    void feed(QByteArrayView bytes);
    // Forgets a reply in progress and any sync bytes seen: the line was
    // opened again, and what came before cannot continue.
    void reset();

    long long streamPosition() const { return position_; }

private:
    void tell() const;

    Sink sink_;
    Reply current_;
    long long position_ = 0; // bytes seen so far; positions never reset
    long long syncF5_ = 0;
    long long syncF6_ = 0;
    long long syncF7_ = 0;
    int step_ = 0;
    bool active_ = false;
};

} // namespace sorvane
