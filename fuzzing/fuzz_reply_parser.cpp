// The reply parser fed a received stream cut into chunks of any size. Where the
// chunks end must not matter, no slot may claim more data than a reply holds,
// and a whole reply after any garbage is still found.

#include "FuzzCheck.h"
#include "link/ReplyParser.h"

#include <QByteArray>
#include <fuzzer/FuzzedDataProvider.h>

using namespace sorvane;

namespace
{
constexpr std::uint8_t SyncEnd = 0xF7;
constexpr int HeaderSize = 8;
constexpr int MaxChunk = 48;
constexpr int MinDataGate = 2;

bool SameState(const ReplyParser& a, const ReplyParser& b)
{
    if (a.responderId != b.responderId || a.replyTag != b.replyTag || a.replySlot != b.replySlot ||
        a.header != b.header || a.streamPosition() != b.streamPosition())
        return false;
    for (int slot = 0; slot < ReplySlotCount; ++slot) {
        if (a.entry(slot).count != b.entry(slot).count || a.entry(slot).data != b.entry(slot).data)
            return false;
    }
    return true;
}

bool CountsInRange(const ReplyParser& parser)
{
    for (int slot = 0; slot < ReplySlotCount; ++slot) {
        const int count = parser.entry(slot).count;
        if (count < 0 || count > ReplyDataSize)
            return false;
    }
    return true;
}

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

    ReplyParser chunked;
    QByteArray stream;
    while (input.remaining_bytes() > 0) {
        const auto length = input.ConsumeIntegralInRange<std::size_t>(0, MaxChunk);
        const std::string chunk = input.ConsumeBytesAsString(length);
        chunked.feed(QByteArrayView(chunk.data(), static_cast<qsizetype>(chunk.size())));
        stream.append(chunk.data(), static_cast<qsizetype>(chunk.size()));
        FUZZ_CHECK(CountsInRange(chunked));
    }
    ReplyParser whole;
    whole.feed(stream);
    FUZZ_CHECK(whole.streamPosition() == stream.size());
    FUZZ_CHECK(SameState(chunked, whole));

    // The reply, split in two, after whatever came before.
    const int slot = At(reply, 3 + HeaderSize - 1);
    // The sync bytes may still land in the slot of a reply the stream left open.
    ReplyParser synced = whole;
    synced.feed(reply.left(3));
    const ReplyEntry before = synced.entry(slot);
    const qsizetype split = stream.size() % (reply.size() + 1);
    chunked.feed(reply.left(split));
    chunked.feed(reply.mid(split));
    whole.feed(reply);
    FUZZ_CHECK(SameState(chunked, whole));
    FUZZ_CHECK(whole.responderId == At(reply, 3));
    for (int i = 0; i < HeaderSize; ++i)
        FUZZ_CHECK(whole.header[static_cast<std::size_t>(i)] == At(reply, 3 + i));
    const ReplyEntry& after = whole.entry(slot);
    if (whole.header[5] >= MinDataGate) {
        FUZZ_CHECK(after.complete());
        for (int n = 1; n <= ReplyDataSize; ++n)
            FUZZ_CHECK(after.byte(n) == At(reply, 3 + HeaderSize + n - 1));
    } else {
        FUZZ_CHECK(after.count == before.count && after.data == before.data);
    }
    return 0;
}
