// SPDX-License-Identifier: GPL-3.0-or-later
// The reply parser fed a received stream cut into chunks of any size. Where the
// chunks end must not matter, no reply may claim more data than a reply holds,
// and a whole reply after any garbage is still told whole.

#include "FuzzCheck.h"
#include "link/ReplyParser.h"

#include <QByteArray>
#include <fuzzer/FuzzedDataProvider.h>
#include <vector>

using namespace sorvane;

namespace
{
constexpr std::uint8_t SyncEnd = 0xF7;
constexpr int HeaderSize = 8;
constexpr int MaxChunk = 48;
constexpr int MinDataGate = 2;

bool SameReply(const Reply& a, const Reply& b)
{
    return a.header == b.header && a.count == b.count && a.data == b.data;
}

// Every telling of the parser, in order.
struct Told {
    std::vector<Reply> tellings;
    ReplyParser parser{[this](const Reply& reply) { tellings.push_back(reply); }};

    void feed(const QByteArray& bytes) { parser.feed(bytes); }
    bool sameAs(const Told& other) const
    {
        if (tellings.size() != other.tellings.size() ||
            parser.streamPosition() != other.parser.streamPosition())
            return false;
        for (std::size_t i = 0; i < tellings.size(); ++i) {
            if (!SameReply(tellings[i], other.tellings[i]))
                return false;
        }
        return true;
    }
    // A reply is told at its header (no data), then once per data byte kept.
    bool countsGrowOneByOne() const
    {
        int previous = 0;
        for (const Reply& reply : tellings) {
            if (reply.count < 0 || reply.count > ReplyDataSize)
                return false;
            if (reply.count != 0 && reply.count != previous + 1)
                return false;
            previous = reply.count;
        }
        return true;
    }
};

// A reply whose header and data hold no F7, so nothing inside it starts another.
QByteArray WholeReply(FuzzedDataProvider& input)
{
    QByteArray reply = QByteArray::fromHex("F5F6F7");
    for (int i = 0; i < HeaderSize + ReplyDataSize; ++i) {
        const auto b = input.ConsumeIntegral<std::uint8_t>();
        reply.append(static_cast<char>(b == SyncEnd ? 0 : b));
    }
    return reply;
}

std::uint8_t At(const QByteArray& bytes, int index)
{
    return static_cast<std::uint8_t>(bytes[index]);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const QByteArray reply = WholeReply(input);

    Told chunked;
    QByteArray stream;
    while (input.remaining_bytes() > 0) {
        const auto length = input.ConsumeIntegralInRange<std::size_t>(0, MaxChunk);
        const std::string chunk = input.ConsumeBytesAsString(length);
        const QByteArray bytes(chunk.data(), static_cast<qsizetype>(chunk.size()));
        chunked.feed(bytes);
        stream.append(bytes);
    }
    Told whole;
    whole.feed(stream);
    FUZZ_CHECK(whole.parser.streamPosition() == stream.size());
    FUZZ_CHECK(chunked.sameAs(whole));
    FUZZ_CHECK(whole.countsGrowOneByOne());

    // The reply, split in two, after whatever came before.
    const qsizetype split = stream.size() % (reply.size() + 1);
    chunked.feed(reply.left(split));
    chunked.feed(reply.mid(split));
    whole.feed(reply);
    FUZZ_CHECK(chunked.sameAs(whole));
    FUZZ_CHECK(!whole.tellings.empty());
    const Reply& last = whole.tellings.back();
    for (int i = 0; i < HeaderSize; ++i)
        FUZZ_CHECK(last.header[static_cast<std::size_t>(i)] == At(reply, 3 + i));
    if (last.gate() >= MinDataGate) {
        FUZZ_CHECK(last.complete());
        for (int n = 1; n <= ReplyDataSize; ++n)
            FUZZ_CHECK(last.byte(n) == At(reply, 3 + HeaderSize + n - 1));
    } else {
        FUZZ_CHECK(last.count == 0);
    }
    return 0;
}
