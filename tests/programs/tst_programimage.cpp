// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FrequencyTables.h"
#include "model/ProgramImage.h"

#include <QRandomGenerator>
#include <QTest>

using namespace sorvane;

using Bytes = QList<int>;

// Copies count bytes from offset into a list of ints, so a failing QCOMPARE prints the bytes as
// numbers. Nothing checks the range, so offset + count must stay inside the image.
static Bytes Slice(const ProgramImage& image, int offset, int count)
{
    return Bytes(image.begin() + offset, image.begin() + offset + count);
}

class TestProgramImage : public QObject
{
    Q_OBJECT
private slots:
    void defaultImageLayout();
    void codesAtTheirOffsets();
    void roundTrip();
    void mutedChannel();
    void anyBytesApplySafely_data();
    void anyBytesApplySafely();
    void randomImagesApplySafely();
    void names();
};

// The default parameters, packed byte for byte. The ten-character name comes first. Each level is
// three bytes: whole dB, hundredths, then a sign byte, 0x55 for negative and 0xAA otherwise.
// Twenty nine-byte bands start at 36, eight four-byte filters at 216, two-byte delays at 248 and
// seven-byte limiters at 260.
void TestProgramImage::defaultImageLayout()
{
    const ProgramImage image = PackProgramImage(DefaultGroupParams());
    QCOMPARE(ProgramName(image), QString("  Preset  "));
    QCOMPARE(Slice(image, 10, 2), (Bytes{0, 0}));
    QCOMPARE(int(image[12]), 100);
    QCOMPARE(Slice(image, 13, 11), Bytes(11, 0));
    // Gains: 0 dB, -2 dB, 0 dB, 0 dB
    QCOMPARE(Slice(image, 24, 12), (Bytes{0, 0, 0xAA, 2, 0, 0x55, 0, 0, 0xAA, 0, 0, 0xAA}));
    // Every band 1 kHz, 0 dB, Q 3, active
    for (int band = 0; band < 20; ++band)
        QCOMPARE(Slice(image, 36 + band * 9, 9), (Bytes{0x03, 0xE8, 0, 0, 0, 0xAA, 3, 0, 0}));
    // Channel 1: high-pass 12 dB Butterworth at 75.8 Hz, low-pass Flat at 20.2 kHz
    QCOMPARE(Slice(image, 216, 8), (Bytes{11, 0, 75, 80, 0, 0x4E, 0xE8, 0}));
    // Channel 4: high-pass Flat at 10.2 Hz, low-pass 24 dB Link-Riley at 75.8 Hz
    QCOMPARE(Slice(image, 240, 8), (Bytes{0, 0, 10, 20, 14, 0, 75, 80}));
    QCOMPARE(Slice(image, 248, 8), Bytes(8, 0));
    QCOMPARE(Slice(image, 256, 4), (Bytes{10, 10, 10, 10}));
    // Limiter: off, hold 10, decay 100, attack 100
    for (int c = 0; c < 4; ++c)
        QCOMPARE(Slice(image, 260 + c * 7, 7), (Bytes{100, 0, 10, 0, 100, 0, 100}));
}

void TestProgramImage::codesAtTheirOffsets()
{
    GroupParams p = DefaultGroupParams();
    p.levels[2].level = -37;
    p.peq[1][4] = {2520.0, -3.5, 0.7, 0};
    p.crossover[2].highPassIndex = 65; // 35.1 Hz
    p.crossover[2].highPassSlope = 14;
    p.delay[1] = 125;
    p.limiter[3] = {30, 50, 200, 1000, 0x80 | 12};

    const ProgramImage image = PackProgramImage(p);
    QCOMPARE(Slice(image, 24 + 2 * 3, 3), (Bytes{3, 70, 0x55}));
    // Band 5 of channel 2 sits at 36 + (1*5 + 4)*9 = 117. There 2520 Hz is 0x09D8, -3.5 dB is 3,
    // 50, 0x55, and Q 0.7 is 0, 70.
    QCOMPARE(Slice(image, 36 + (1 * 5 + 4) * 9, 9), (Bytes{0x09, 0xD8, 0, 3, 50, 0x55, 0, 70, 0}));
    QCOMPARE(Slice(image, 216 + 2 * 8, 4), (Bytes{14, 0, 35, 10}));
    QCOMPARE(Slice(image, 248 + 1 * 2, 2), (Bytes{1, 25}));
    // The limiter's fifth field is the byte at 256 + channel. The other fields reach disk in
    // another order: the seven bytes hold threshold, hold, decay (1000 as 0x03, 0xE8) and then
    // attack (200).
    QCOMPARE(int(image[256 + 3]), 0x80 | 12);
    // threshold, hold, decay, attack
    QCOMPARE(Slice(image, 260 + 3 * 7, 7), (Bytes{30, 0, 50, 0x03, 0xE8, 0, 200}));
}

// Values at the ends of their ranges must come back equal after pack and then apply, with the one
// exception marked below.
void TestProgramImage::roundTrip()
{
    GroupParams p = DefaultGroupParams();
    p.levels = {{{-600, 0}, {60, 0}, {-37, 0}, {-1, 0}}};
    p.peq[0][0] = {19.7, -12.0, 0.4, 0};
    p.peq[1][2] = {5500.0, 11.9, 128.0, 1};
    p.peq[3][4] = {20200.0, 0.1, 12.5, 0};
    p.crossover[0] = {0, 394, 13, 1};
    p.crossover[2] = {382, 65, 9, 6};
    p.delay = {0, 708, 21, 1};
    p.limiter[1] = {63, 100, 10, 1000, 0x80 | 25};
    p.limiter[2] = {0, 0, 1000, 10, 0};

    GroupParams back = DefaultGroupParams();
    back.levels[3].mute = MuteOn; // apply must clear it
    ApplyProgramImage(PackProgramImage(p), back);
    p.peq[1][2].gain = 0.0; // a flat band is stored with gain 0
    QVERIFY(back == p);
}

// A muted channel is packed as -100.00 dB, {100, 0, 0x55}, whatever its level. Apply reads it back
// with the mute set and the level at -1000, and leaves channel 1 unmuted.
void TestProgramImage::mutedChannel()
{
    GroupParams p = DefaultGroupParams();
    p.levels[1] = {-35, MuteOn};
    const ProgramImage image = PackProgramImage(p);
    QCOMPARE(Slice(image, 27, 3), (Bytes{100, 0, 0x55}));

    GroupParams back = DefaultGroupParams();
    ApplyProgramImage(image, back);
    QCOMPARE(back.levels[1].mute, MuteOn);
    QCOMPARE(back.levels[1].level, -1000);
    QCOMPARE(back.levels[0].mute, 0);
}

// Files and devices may deliver any bytes: apply keeps what the codes say and
// clamps only what would otherwise index a table.
void TestProgramImage::anyBytesApplySafely_data()
{
    QTest::addColumn<int>("offset");
    QTest::addColumn<Bytes>("bytes");
    QTest::newRow("band frequency 65535 Hz") << 36 << Bytes{0xFF, 0xFF, 0};
    QTest::newRow("band Q 0") << 36 + 6 << Bytes{0, 0};
    QTest::newRow("slope byte 200") << 216 << Bytes{200, 0xFF, 0xFF, 99};
    QTest::newRow("filter below the table") << 220 << Bytes{3, 0, 5, 0};
    QTest::newRow("delay 255.99 ms") << 248 << Bytes{255, 99};
    QTest::newRow("gain 255.99 dB") << 24 << Bytes{255, 255, 0xAA};
    QTest::newRow("any sign byte") << 24 << Bytes{1, 50, 0x00};
}

// Each row overwrites the given bytes in a default image, applies it, and checks only the field
// its tag names. For example {1, 50, 0x00} reads as level 15, because the sign byte 0x00 is taken
// as positive.
void TestProgramImage::anyBytesApplySafely()
{
    QFETCH(int, offset);
    QFETCH(Bytes, bytes);
    ProgramImage image = PackProgramImage(DefaultGroupParams());
    for (int i = 0; i < bytes.size(); ++i)
        image[std::size_t(offset + i)] = std::uint8_t(bytes[i]);

    GroupParams p = DefaultGroupParams();
    ApplyProgramImage(image, p);

    const QByteArray tag = QTest::currentDataTag();
    if (tag == "band frequency 65535 Hz")
        QCOMPARE(p.peq[0][0].frequency, 65535.0);
    if (tag == "band Q 0")
        QCOMPARE(p.peq[0][0].q, 0.0);
    // The slope byte 200 is kept as read, while a frequency code beyond the table reads as index
    // 394.
    if (tag == "slope byte 200") {
        QCOMPARE(p.crossover[0].highPassSlope, 200); // kept, drawn as Flat
        QCOMPARE(SlopeNameOf(p.crossover[0].highPassSlope), std::string_view("Flat"));
        QCOMPARE(p.crossover[0].highPassIndex, 394);
    }
    // A frequency code below the table reads as index 0, while the slope byte 3 is kept.
    if (tag == "filter below the table") {
        QCOMPARE(p.crossover[0].lowPassSlope, 3);
        QCOMPARE(p.crossover[0].lowPassIndex, 0);
    }
    if (tag == "delay 255.99 ms")
        QCOMPARE(p.delay[0], 25599);
    if (tag == "gain 255.99 dB") {
        QCOMPARE(p.levels[0].level, 2576); // 255 + 2.55
        QCOMPARE(p.levels[0].mute, 0);
    }
    if (tag == "any sign byte")
        QCOMPARE(p.levels[0].level, 15);

    // Whatever came in packs again without running off a table.
    const ProgramImage again = PackProgramImage(p);
    // Byte 12 is 100 in the default layout; finding it again shows that packing ran through values
    // that came from arbitrary bytes.
    QCOMPARE(int(again[12]), 100);
}

void TestProgramImage::randomImagesApplySafely()
{
    // The fixed seed makes the 2000 random images the same on every run, so a failure can be
    // reproduced.
    QRandomGenerator random(2026);
    for (int round = 0; round < 2000; ++round) {
        ProgramImage image;
        for (auto& b : image)
            b = std::uint8_t(random.bounded(256));
        GroupParams p = DefaultGroupParams();
        ApplyProgramImage(image, p);
        for (const auto& x : p.crossover) {
            QVERIFY(x.lowPassIndex >= 0 && x.lowPassIndex < int(XoverTableSize));
            QVERIFY(x.highPassIndex >= 0 && x.highPassIndex < int(XoverTableSize));
        }
        // Every filter's slope byte comes back as it went in.
        const ProgramImage again = PackProgramImage(p);
        // The eight filters lie four bytes apart from 216 to 244, each starting with its slope
        // byte.
        for (std::size_t offset = 216; offset < 248; offset += 4)
            QCOMPARE(again[offset], image[offset]);
    }
}

// Names are ten characters: shorter ones are padded with spaces and longer ones are cut. A
// zero-filled image is not in use, and converting to bytes and back gives the same image.
void TestProgramImage::names()
{
    ProgramImage image{};
    SetProgramName(image, "Show");
    QCOMPARE(ProgramName(image), QString("Show      "));
    SetProgramName(image, "A much longer name");
    QCOMPARE(ProgramName(image), QString("A much lon"));
    QCOMPARE(ProgramIsInUse(image), false);
    QCOMPARE(ProgramImageFromBytes(ProgramImageBytes(image)), image);
}

QTEST_APPLESS_MAIN(TestProgramImage)
#include "tst_programimage.moc"
