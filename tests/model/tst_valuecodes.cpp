// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/ValueCodes.h"

#include <QTest>

using namespace sorvane;

using Bytes = QList<int>;

// Widens the bytes to a list of ints, so QCOMPARE prints readable lists on a mismatch.
template <std::size_t N> static Bytes ToList(const std::array<std::uint8_t, N>& code)
{
    return Bytes(code.begin(), code.end());
}

class TestValueCodes : public QObject
{
    Q_OBJECT
private slots:
    void split_data();
    void split();
    void gain_data();
    void gain();
    void delay_data();
    void delay();
    void bandCode_data();
    void bandCode();
    void filterCode_data();
    void filterCode();
    void u16();
};

// The value is rounded to hundredths and split into a whole part and hundredths from 0 to 99, so
// 99.996 carries into 100 and 0, while 99.994 stays 99 and 99. NaN gives 0 and 0.
void TestValueCodes::split_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("whole");
    QTest::addColumn<int>("hundredths");
    QTest::newRow("3.7 borrows") << 3.7 << 3 << 70;
    QTest::newRow("3.25") << 3.25 << 3 << 25;
    QTest::newRow("99.996 rounds up") << 99.996 << 100 << 0;
    QTest::newRow("99.994 borrows") << 99.994 << 99 << 99;
    QTest::newRow("2.5 half to even") << 2.5 << 2 << 50;
    QTest::newRow("3.5 rounds to 4 then borrows") << 3.5 << 3 << 50;
    QTest::newRow("zero") << 0.0 << 0 << 0;
    QTest::newRow("not a number") << std::nan("") << 0 << 0;
}

void TestValueCodes::split()
{
    QFETCH(double, value);
    QFETCH(int, whole);
    QFETCH(int, hundredths);
    const auto split = SplitWholeHundredths(value);
    QCOMPARE(split.whole, whole);
    QCOMPARE(split.hundredths, hundredths);
}

// A gain code is whole decibels, then hundredths of the magnitude, then a sign byte: 0xAA for zero
// and above, 0x55 below zero. -0.004 rounds to 0.00 yet keeps 0x55, and magnitudes beyond a byte
// are held at 255.99.
void TestValueCodes::gain_data()
{
    QTest::addColumn<double>("decibels");
    QTest::addColumn<Bytes>("code");
    QTest::newRow("-3.7") << -3.7 << Bytes{3, 70, 0x55};
    QTest::newRow("+12") << 12.0 << Bytes{12, 0, 0xAA};
    QTest::newRow("muted -100") << -100.0 << Bytes{100, 0, 0x55};
    QTest::newRow("-2.0") << -2.0 << Bytes{2, 0, 0x55};
    QTest::newRow("zero is positive") << 0.0 << Bytes{0, 0, 0xAA};
    QTest::newRow("-0.004 keeps its sign") << -0.004 << Bytes{0, 0, 0x55};
    QTest::newRow("-70") << -70.0 << Bytes{70, 0, 0x55};
    QTest::newRow("beyond a byte is held at 255.99") << 300.0 << Bytes{255, 99, 0xAA};
}

void TestValueCodes::gain()
{
    QFETCH(double, decibels);
    QFETCH(Bytes, code);
    const auto encoded = EncodeGain(decibels);
    QCOMPARE(ToList(encoded), code);
    // The round trip is checked only where no clamp applies; decoding gives the gain rounded to
    // hundredths.
    if (std::fabs(decibels) < 255)
        QCOMPARE(DecodeGain(encoded.data()), std::round(decibels * 100) / 100);
}

// A delay uses the same whole and hundredths pair without a sign byte: 7.08 gives 7 and 8, and
// 655.35 is held at 255 and 99.
void TestValueCodes::delay_data()
{
    QTest::addColumn<double>("milliseconds");
    QTest::addColumn<Bytes>("code");
    QTest::newRow("1.25") << 1.25 << Bytes{1, 25};
    QTest::newRow("7.08") << 7.08 << Bytes{7, 8};
    QTest::newRow("0.02") << 0.02 << Bytes{0, 2};
    QTest::newRow("held at 255.99") << 655.35 << Bytes{255, 99};
}

void TestValueCodes::delay()
{
    QFETCH(double, milliseconds);
    QFETCH(Bytes, code);
    QCOMPARE(ToList(EncodeDelay(milliseconds)), code);
}

// A band code is nine bytes. The frequency is a 16-bit whole part plus a hundredths byte, the gain
// is the three-byte gain code, the Q is whole and hundredths, and a flat marker comes last. The
// frequency is held between 19 and 20200 (0x4EE8), the gain is held at 12 from above, and the Q
// between 0.4 and 128. A flat band sends gain 0 as positive and 0x64 as the last byte.
void TestValueCodes::bandCode_data()
{
    QTest::addColumn<double>("frequency");
    QTest::addColumn<double>("gain");
    QTest::addColumn<double>("q");
    QTest::addColumn<bool>("flat");
    QTest::addColumn<Bytes>("code");
    QTest::newRow("1 kHz -3.5 dB Q 3")
        << 1000.0 << -3.5 << 3.0 << false
        << Bytes{0x03, 0xE8, 0x00, 0x03, 0x32, 0x55, 0x03, 0x00, 0x00};
    QTest::newRow("12.7 dB held at 12")
        << 1000.0 << 12.7 << 3.0 << false << Bytes{0x03, 0xE8, 0, 12, 0, 0xAA, 3, 0, 0};
    QTest::newRow("-0.004 dB negative zero")
        << 1000.0 << -0.004 << 3.0 << false << Bytes{0x03, 0xE8, 0, 0, 0, 0x55, 3, 0, 0};
    QTest::newRow("99.996 Hz") << 99.996 << 0.0 << 3.0 << false
                               << Bytes{0, 100, 0, 0, 0, 0xAA, 3, 0, 0};
    QTest::newRow("99.994 Hz") << 99.994 << 0.0 << 3.0 << false
                               << Bytes{0, 99, 99, 0, 0, 0xAA, 3, 0, 0};
    QTest::newRow("above 20200 Hz")
        << 30000.0 << 0.0 << 3.0 << false << Bytes{0x4E, 0xE8, 0, 0, 0, 0xAA, 3, 0, 0};
    QTest::newRow("below 19 Hz") << 5.0 << 0.0 << 3.0 << false
                                 << Bytes{0, 19, 0, 0, 0, 0xAA, 3, 0, 0};
    QTest::newRow("Q 0.2 held at 0.4")
        << 1000.0 << 0.0 << 0.2 << false << Bytes{0x03, 0xE8, 0, 0, 0, 0xAA, 0, 40, 0};
    QTest::newRow("Q 128.1 held at 128")
        << 1000.0 << 0.0 << 128.1 << false << Bytes{0x03, 0xE8, 0, 0, 0, 0xAA, 128, 0, 0};
    QTest::newRow("flat sends gain 0 and 0x64")
        << 1000.0 << -6.0 << 3.0 << true << Bytes{0x03, 0xE8, 0, 0, 0, 0xAA, 3, 0, 0x64};
    QTest::newRow("19.7 Hz") << 19.7 << 1.2 << 0.7 << false
                             << Bytes{0, 19, 70, 1, 20, 0xAA, 0, 70, 0};
}

void TestValueCodes::bandCode()
{
    QFETCH(double, frequency);
    QFETCH(double, gain);
    QFETCH(double, q);
    QFETCH(bool, flat);
    QFETCH(Bytes, code);
    QCOMPARE(ToList(PeqBandData({frequency, gain, q, flat})), code);
}

// A filter code is the slope byte, then the frequency as a 16-bit whole part and one byte of
// hundredths: 35.1 gives 0, 35 and 10.
void TestValueCodes::filterCode_data()
{
    QTest::addColumn<int>("slope");
    QTest::addColumn<double>("frequency");
    QTest::addColumn<Bytes>("code");
    QTest::newRow("35.1 Hz") << 14 << 35.1 << Bytes{14, 0, 35, 10};
    QTest::newRow("20.2 kHz") << 0 << 20200.0 << Bytes{0, 0x4E, 0xE8, 0};
    QTest::newRow("12 dB Butterworth at 1 kHz") << 11 << 1000.0 << Bytes{0x0B, 0x03, 0xE8, 0x00};
}

void TestValueCodes::filterCode()
{
    QFETCH(int, slope);
    QFETCH(double, frequency);
    QFETCH(Bytes, code);
    QCOMPARE(ToList(EncodeFilter(slope, frequency)), code);
}

// EncodeU16 writes the high byte first and holds the value between 0 and 0xFFFF: 70000 becomes FF
// FF and -1 becomes 00 00.
void TestValueCodes::u16()
{
    QCOMPARE(ToList(EncodeU16(1000)), (Bytes{0x03, 0xE8}));
    QCOMPARE(ToList(EncodeU16(70000)), (Bytes{0xFF, 0xFF}));
    QCOMPARE(ToList(EncodeU16(-1)), (Bytes{0, 0}));
    const std::uint8_t code[] = {0x12, 0x34};
    QCOMPARE(DecodeU16(code), 0x1234);
}

QTEST_APPLESS_MAIN(TestValueCodes)
#include "tst_valuecodes.moc"
