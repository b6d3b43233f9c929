// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/ChmFileCheck.h"

#include <QBuffer>
#include <QTest>
#include <QtEndian>

using namespace sorvane::chm;

namespace
{

// Builds small archive images byte by byte and checks that the file checks accept well-formed ones
// and reject each kind of damage. The helpers compose from the bottom up. encInt and chunk form
// directory chunks, listingOf and index fill them, and image puts the file and directory headers
// in front and appends stored content. controlBlock, resetHeader and offsets build the compression
// settings placed in that content. Each test reads an image through a QBuffer or passes bytes
// straight to a check, and every directory chunk is kChunkSize bytes.
constexpr quint32 kChunkSize = 0x100;

void put32(QByteArray& data, qsizetype at, quint32 value)
{
    qToLittleEndian(value, data.data() + at);
}

void put64(QByteArray& data, qsizetype at, quint64 value)
{
    qToLittleEndian(value, data.data() + at);
}

// Encodes value in 7-bit groups, most significant first, setting the top bit on every group but
// the last. 0x100 gives the bytes 0x82 0x00, and 0 gives a single 0x00.
QByteArray encInt(quint64 value)
{
    QByteArray bytes(1, char(value & 0x7F));
    while (value >>= 7)
        bytes.prepend(char(0x80 | (value & 0x7F)));
    return bytes;
}

// Returns a zero-filled chunk with the signature at 0, the entries after a header of headerLength
// bytes, and the unused byte count at 4. A 0x14 header with 0x20 entry bytes leaves 0x100 - 0x14 -
// 0x20 = 0xCC free. The entries must fit inside the chunk.
QByteArray chunk(const char* signature, qsizetype headerLength, const QByteArray& entries)
{
    QByteArray data(kChunkSize, '\0');
    data.replace(0, 4, signature);
    data.replace(headerLength, entries.size(), entries);
    put32(data, 4, quint32(kChunkSize - headerLength - entries.size())); // free space
    return data;
}

// One directory entry; the defaults place 0x80 bytes at offset 0x40 of section 1, so Entry{name}
// needs nothing but a name.
struct Entry {
    QByteArray name;
    quint64 section = 1;
    quint64 offset = 0x40;
    quint64 length = 0x80;
};

// Listing chunk chained to `next` (-1 ends the chain).
QByteArray listingOf(const QList<Entry>& objects, qint32 next)
{
    QByteArray entries;
    for (const Entry& object : objects) {
        // Each entry is the name's length, the name, then section, offset and length, all as
        // encInt numbers.
        entries += encInt(quint64(object.name.size())) + object.name + encInt(object.section) +
                   encInt(object.offset) + encInt(object.length);
    }
    QByteArray data = chunk("PMGL", 0x14, entries);
    // The field at 12 is filled with all ones, and next goes at 16, the field the archive test
    // damages in the real fixture.
    put32(data, 12, quint32(-1));
    put32(data, 16, quint32(next));
    return data;
}

QByteArray listing(const QList<QByteArray>& names, qint32 next)
{
    QList<Entry> objects;
    for (const QByteArray& name : names)
        objects.append(Entry{name});
    return listingOf(objects, next);
}

// Index chunk pointing at the given chunks.
QByteArray index(const QList<quint32>& children)
{
    QByteArray entries;
    for (quint32 child : children)
        entries += encInt(5) + QByteArray("/name") + encInt(child);
    return chunk("PMGI", 0x08, entries);
}

// File header, directory header, chunks, then the stored objects.
QByteArray image(const QList<QByteArray>& chunks, qint32 root = -1, qint32 head = 0,
                 const QByteArray& content = {})
{
    // The file header is 0x60 bytes with version 3. It puts the directory at 0x60 and the content
    // right after it. With one chunk, the directory is 0x54 + 0x100 = 0x154 bytes, so the content
    // starts at 0x1B4.
    QByteArray itsf(0x60, '\0');
    itsf.replace(0, 4, "ITSF");
    put32(itsf, 4, 3);
    put32(itsf, 8, 0x60);
    const quint64 directoryLength = 0x54 + quint64(chunks.size()) * kChunkSize;
    put64(itsf, 0x48, 0x60);
    put64(itsf, 0x50, directoryLength);
    put64(itsf, 0x58, 0x60 + directoryLength);

    // The directory header records the chunk size at 0x10; at 0x18 a 1 when root is negative,
    // otherwise a 2; the root at 0x1C; the first listing chunk head at 0x20; and the chunk count
    // at 0x2C.
    QByteArray itsp(0x54, '\0');
    itsp.replace(0, 4, "ITSP");
    put32(itsp, 4, 1);
    put32(itsp, 8, 0x54);
    put32(itsp, 0x10, kChunkSize);
    put32(itsp, 0x14, 2);
    put32(itsp, 0x18, root < 0 ? 1 : 2);
    put32(itsp, 0x1C, quint32(root));
    put32(itsp, 0x20, quint32(head));
    put32(itsp, 0x2C, quint32(chunks.size()));
    return itsf + itsp + chunks.join() + content;
}

// data is taken by value, so the caller's bytes stay unchanged and only the copy gets the new
// field.
QByteArray withField32(QByteArray data, qsizetype at, quint32 value)
{
    put32(data, at, value);
    return data;
}

QByteArray controlBlock(const char* signature, quint32 version, quint32 resetInterval,
                        quint32 windowSize, quint32 windowsPerReset)
{
    // 0x1C bytes: the word 6, the signature, then version, reset interval, window size and windows
    // per reset, each 32 bits.
    QByteArray data(0x1C, '\0');
    put32(data, 0, 6);
    data.replace(4, 4, signature);
    put32(data, 8, version);
    put32(data, 12, resetInterval);
    put32(data, 16, windowSize);
    put32(data, 20, windowsPerReset);
    return data;
}

// Reset table header of `blocks` blocks holding `uncompressed` bytes in `compressed` bytes.
QByteArray resetHeader(quint32 version, quint64 blockLength, quint32 blocks = 1,
                       quint64 uncompressed = 0x100, quint64 compressed = 0x80)
{
    // The 0x28-byte header holds version, block count, the value 8 and the offset of the block
    // table. Then come the uncompressed, compressed and block lengths as 64-bit numbers; with the
    // defaults, one block holds 0x100 bytes in 0x80.
    QByteArray data(0x28, '\0');
    put32(data, 0, version);
    put32(data, 4, blocks);
    put32(data, 8, 8);
    put32(data, 0x0C, 0x28); // the block offsets follow the header
    put64(data, 0x10, uncompressed);
    put64(data, 0x18, compressed);
    put64(data, 0x20, blockLength);
    return data;
}

// Each start is written as a 64-bit offset, in the order given, with no check that the starts
// rise.
QByteArray offsets(const QList<quint64>& starts)
{
    QByteArray data(starts.size() * 8, '\0');
    for (qsizetype i = 0; i < starts.size(); ++i)
        put64(data, i * 8, starts[i]);
    return data;
}

} // namespace

class TestChmFileCheck : public QObject
{
    Q_OBJECT
private slots:
    void file_data();
    void file();
    void namesInChunkOrder();
    void controlData_data();
    void controlData();
    void resetTable_data();
    void resetTable();
};

void TestChmFileCheck::file_data()
{
    // sound is true where the file check must accept the image.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("sound");

    const QByteArray one = listing({"/a.htm", "/b.htm"}, -1);
    QTest::newRow("one listing chunk") << image({one}) << true;
    QTest::newRow("chain of two under an index")
        << image({listing({"/a.htm"}, 1), listing({"/b.htm"}, -1), index({0, 1})}, 2) << true;
    // Root chunk 4 points at index chunks 2 and 3, which point at listing chunks 0 and 1.
    QTest::newRow("two index levels") << image({listing({"/a.htm"}, 1), listing({"/b.htm"}, -1),
                                                index({0}), index({1}), index({2, 3})},
                                               4)
                                      << true;
    QTest::newRow("empty listing chunk") << image({listing({}, -1)}) << true;

    QTest::newRow("listing chunk chained to itself") << image({listing({"/a.htm"}, 0)}) << false;
    // Chunk 1 chains back to chunk 0, so following the chain would never end.
    QTest::newRow("listing chain loops back")
        << image({listing({"/a.htm"}, 1), listing({"/b.htm"}, 0)}) << false;
    // There is no chunk 7 in a one-chunk directory.
    QTest::newRow("listing chain leaves the directory") << image({listing({"/a.htm"}, 7)}) << false;
    QTest::newRow("index points at itself") << image({one, index({0, 1})}, 1) << false;
    // Index 1 points at 2, and index 2 points back at 1, a loop that passes through one more
    // chunk.
    QTest::newRow("index loop over two chunks")
        << image({one, index({2}), index({0, 1})}, 1) << false;
    QTest::newRow("index points outside the directory") << image({one, index({9})}, 1) << false;
    // The root chunk's signature is overwritten, so it is neither a listing nor an index chunk.
    QTest::newRow("root of unknown kind")
        << image({one, withField32(index({0}), 0, 0x58585858)}, 1) << false;
    // head 3 names a chunk past the only one there is.
    QTest::newRow("first listing chunk outside") << image({one}, -1, 3) << false;

    QByteArray overrun = listing({"/a.htm"}, -1);
    overrun[0x14] = char(0x7F); // name longer than the chunk holds
    QTest::newRow("entry runs past its chunk") << image({overrun}) << false;
    QTest::newRow("name longer than the library accepts")
        << image({listing({QByteArray(600, 'n')}, -1)}) << false;
    // A free space of the full 0x100 bytes cannot fit beside the 0x14-byte header.
    QTest::newRow("free space larger than the chunk")
        << image({withField32(one, 4, kChunkSize)}) << false;
    QByteArray endless = listing({}, -1);
    // Each of the twelve 0x80 bytes says another byte follows. The free space counts them as used,
    // 0x100 - 0x14 - 12, so a reader walks into them.
    endless.replace(0x14, 12, QByteArray(12, char(0x80))); // integer that never ends
    put32(endless, 4, kChunkSize - 0x14 - 12);
    QTest::newRow("endless number") << image({endless}) << false;

    const QByteArray sound = image({one});
    // The one-chunk image holds no content, so dropping its last byte cuts the directory short:
    // 0x1B3 of 0x1B4 bytes.
    QTest::newRow("directory past the end of the file") << sound.first(sound.size() - 1) << false;
    QTest::newRow("empty file") << QByteArray() << false;
    QTest::newRow("header only") << sound.first(0x60) << false;
    QTest::newRow("wrong file signature") << withField32(sound, 0, 0x46535449 + 1) << false;
    QTest::newRow("file version 4") << withField32(sound, 4, 4) << false;
    QTest::newRow("wrong directory signature") << withField32(sound, 0x60, 0) << false;
    // 0x60 + 0x10 is the directory header's chunk-size field; both 16 and 0 must be refused.
    QTest::newRow("chunk size 16") << withField32(sound, 0x60 + 0x10, 16) << false;
    QTest::newRow("chunk size 0") << withField32(sound, 0x60 + 0x10, 0) << false;
    // Compression settings are read where the directory says they are stored.
    const QByteArray control = "::DataSpace/Storage/MSCompressed/ControlData";
    const QByteArray reset = "::DataSpace/Storage/MSCompressed/Transform/"
                             "{7FC28940-9D31-11D0-9B27-00A0C91E9C7C}/InstanceData/ResetTable";
    const QByteArray goodReset = resetHeader(2, 0x8000) + offsets({0});
    const QByteArray goodSettings = controlBlock("LZXC", 2, 2, 2, 1) + goodReset;
    // The directory lists the control data at content offset 0, and then the reset table at 0x1C,
    // right after it. The table is 0x30 bytes long: the 0x28-byte header plus one block offset. A
    // 0x100-byte page follows in section 1. goodSettings is exactly 0x1C + 0x30 = 0x4C bytes.
    const auto settings = [&](const QByteArray& controlName, quint64 section, quint64 controlLength,
                              const QByteArray& content) {
        return image({listingOf({{"/a.htm"},
                                 {controlName, section, 0, controlLength},
                                 {reset, 0, 0x1C, 0x30},
                                 {"/page.htm", 1, 0, 0x100}},
                                -1)},
                     -1, 0, content);
    };
    QTest::newRow("usable compression settings")
        << settings(control, 0, 0x1C, goodSettings) << true;
    QTest::newRow("compression window 0")
        << settings(control, 0, 0x1C, controlBlock("LZXC", 2, 2, 0, 1) + goodReset) << false;
    QTest::newRow("compression settings named in other case")
        << settings(control.toLower(), 0, 0x1C, controlBlock("LZXC", 2, 2, 3, 1) + goodReset)
        << false;
    QTest::newRow("reset table block length 0")
        << settings(control, 0, 0x1C,
                    controlBlock("LZXC", 2, 2, 2, 1) + resetHeader(2, 0) + offsets({0}))
        << false;
    // The same bytes listed in section 1 instead of section 0 are refused.
    QTest::newRow("settings stored compressed")
        << settings(control, 1, 0x1C, goodSettings) << false;
    // Only 0x30 of the 0x4C bytes the directory lists are present.
    QTest::newRow("settings past the end of the file")
        << settings(control, 0, 0x1C, goodSettings.first(0x30)) << false;
    // Section 0 offsets count from the start of the content. A length of 0x10 fits the 0x10 bytes
    // exactly, while 0x11 needs one byte more than the file has.
    QTest::newRow("stored object inside the file")
        << image({listingOf({{"/#SYSTEM", 0, 0, 0x10}}, -1)}, -1, 0, QByteArray(0x10, 'x')) << true;
    QTest::newRow("stored object past the end of the file")
        << image({listingOf({{"/#SYSTEM", 0, 0, 0x11}}, -1)}, -1, 0, QByteArray(0x10, 'x'))
        << false;
    const auto withReset = [&](const QByteArray& resetTable) {
        return settings(control, 0, 0x1C, controlBlock("LZXC", 2, 2, 2, 1) + resetTable);
    };
    // /page.htm spans 0x100 bytes of section 1, one more than the 0xFF the reset table declares.
    QTest::newRow("compressed object beyond the blocks")
        << withReset(resetHeader(2, 0x8000, 1, 0xFF) + offsets({0})) << false;
    // Two blocks are declared, but no block offsets follow the header.
    QTest::newRow("block offsets past the end of the file")
        << withReset(resetHeader(2, 0x8000, 2, 0x100)) << false;
    // Block 0 runs from 0 to 0x9801, taking 0x9801 compressed bytes for a 0x8000-byte block, and
    // block 1 takes the last 0x80 of the 0x9881 total.
    QTest::newRow("compressed block longer than the buffer")
        << withReset(resetHeader(2, 0x8000, 2, 0x100, 0x9881) + offsets({0, 0x9801})) << false;
    // Block 1 would start before block 0.
    QTest::newRow("block offsets falling")
        << withReset(resetHeader(2, 0x8000, 2, 0x100) + offsets({0x80, 0x40})) << false;
    // Two blocks of 0x80 compressed bytes each, starting at 0 and 0x80 and ending at the 0x100
    // total.
    QTest::newRow("two usable blocks")
        << withReset(resetHeader(2, 0x8000, 2, 0x100, 0x100) + offsets({0, 0x80})) << true;

    // The entry claims 0x2000 bytes of control data, while the content holds only 0x4C.
    QTest::newRow("control data too long") << settings(control, 0, 0x2000, goodSettings) << false;

    QTest::newRow("directory length wraps around") << [&] {
        QByteArray data = sound;
        // The directory offset 0x60 plus this length wraps past 2^64 to 0x4F, an end before its
        // start.
        put64(data, 0x50, ~quint64(0) - 0x10);
        return data;
    }() << false;
}

void TestChmFileCheck::file()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, sound);
    // The image is read through an in-memory QIODevice, so no file is written.
    QBuffer buffer(&file);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    QCOMPARE(fileIsSound(buffer), sound);
}

// The index reaches a listing chunk that the chain starts behind.
void TestChmFileCheck::namesInChunkOrder()
{
    // Chunk 0 lists a and b; chunk 1 lists c and chains to 2; chunk 2 lists d; chunk 3 indexes all
    // three. head is 1, so the chain alone gives only c and d; a and b are reached through the
    // index, and the names still come out in chunk order.
    QByteArray file = image({listing({"/a.htm", "/b.htm"}, -1), listing({"/c.htm"}, 2),
                             listing({"/d.htm"}, -1), index({0, 1, 2})},
                            3, 1);
    QBuffer buffer(&file);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    const auto names = soundDirectoryNames(buffer);
    QVERIFY(names.has_value());
    QCOMPARE(*names, (QList<QByteArray>{"/a.htm", "/b.htm", "/c.htm", "/d.htm"}));

    QByteArray looping = image({listing({"/a.htm"}, 0)});
    QBuffer loopingBuffer(&looping);
    QVERIFY(loopingBuffer.open(QIODevice::ReadOnly));
    // A chunk chained to itself yields no names at all, not a partial list.
    QVERIFY(!soundDirectoryNames(loopingBuffer).has_value());
}

void TestChmFileCheck::controlData_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("sound");

    // Help Workshop writes version 2 with a 64 KiB window reset every window.
    QTest::newRow("help workshop") << controlBlock("LZXC", 2, 2, 2, 1) << true;
    // Version 1 gives sizes in bytes: 0x10000 is the same 64 KiB window that version 2 writes as
    // 2.
    QTest::newRow("version 1 in bytes") << controlBlock("LZXC", 1, 0x10000, 0x10000, 1) << true;
    // In version 2, 64 units of 32 KiB make a 2 MiB window, the largest accepted; 128 is refused.
    QTest::newRow("largest window") << controlBlock("LZXC", 2, 64, 64, 1) << true;
    // 0x8000 bytes, or 32 KiB, is the smallest window accepted, with a reset of 0x4000, exactly
    // half of it; 0x4000 as a window is refused.
    QTest::newRow("smallest window") << controlBlock("LZXC", 1, 0x4000, 0x8000, 2) << true;

    QTest::newRow("window 0") << controlBlock("LZXC", 2, 2, 0, 1) << false;
    QTest::newRow("window 1 byte") << controlBlock("LZXC", 1, 2, 1, 1) << false;
    QTest::newRow("window not a power of two") << controlBlock("LZXC", 2, 3, 3, 1) << false;
    QTest::newRow("window too large") << controlBlock("LZXC", 2, 128, 128, 1) << false;
    QTest::newRow("window too small") << controlBlock("LZXC", 1, 0x4000, 0x4000, 1) << false;
    QTest::newRow("no reset interval") << controlBlock("LZXC", 2, 0, 2, 1) << false;
    // 0x9000 is not a multiple of 0x8000, half the 0x10000 window.
    QTest::newRow("reset inside half a window")
        << controlBlock("LZXC", 1, 0x9000, 0x10000, 1) << false;
    QTest::newRow("no windows per reset") << controlBlock("LZXC", 2, 2, 2, 0) << false;
    // 0x20000 units of 32 KiB make 2^17 × 2^15 = 2^32 bytes, one past the 32-bit range.
    QTest::newRow("reset interval overflows") << controlBlock("LZXC", 2, 0x20000, 2, 1) << false;
    QTest::newRow("version 3") << controlBlock("LZXC", 3, 2, 2, 1) << false;
    QTest::newRow("wrong signature") << controlBlock("LZXD", 2, 2, 2, 1) << false;
    // 0x14 bytes stop just before the windows-per-reset field at 20.
    QTest::newRow("short") << controlBlock("LZXC", 2, 2, 2, 1).first(0x14) << false;
}

void TestChmFileCheck::controlData()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, sound);
    QCOMPARE(lzxControlDataIsSound(data), sound);
}

void TestChmFileCheck::resetTable_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("sound");
    QTest::newRow("32 KiB blocks") << resetHeader(2, 0x8000) << true;
    // Three 0x8000-byte blocks hold exactly 0x18000 bytes; one byte more is refused.
    QTest::newRow("uncompressed length fills the blocks")
        << resetHeader(2, 0x8000, 3, 0x18000) << true;
    QTest::newRow("uncompressed length beyond the blocks")
        << resetHeader(2, 0x8000, 3, 0x18001) << false;
    // Zero blocks cannot hold even one byte.
    QTest::newRow("no blocks for the data") << resetHeader(2, 0x8000, 0, 1) << false;
    QTest::newRow("block length 0") << resetHeader(2, 0) << false;
    // A block length of 0x8000 is accepted, and 0x10000 is refused.
    QTest::newRow("blocks larger than a frame") << resetHeader(2, 0x10000) << false;
    QTest::newRow("huge blocks") << resetHeader(2, quint64(1) << 40) << false;
    QTest::newRow("version 1") << resetHeader(1, 0x8000) << false;
    // 0x20 bytes end just before the block length at 0x20.
    QTest::newRow("short") << resetHeader(2, 0x8000).first(0x20) << false;
}

void TestChmFileCheck::resetTable()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, sound);
    QCOMPARE(lzxResetTableIsSound(data), sound);
}

QTEST_APPLESS_MAIN(TestChmFileCheck)
#include "tst_chmfilecheck.moc"
