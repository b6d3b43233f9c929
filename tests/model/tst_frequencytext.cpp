// SPDX-License-Identifier: GPL-3.0-or-later
#include "model/FrequencyText.h"

#include <QTest>

using namespace sorvane;

class TestFrequencyText : public QObject
{
    Q_OBJECT
private slots:
    void gridIndexOf_data();
    void gridIndexOf();
    void snapTypedFrequency_data();
    void snapTypedFrequency();
    void parseFrequencyText_data();
    void parseFrequencyText();
    void formatFrequency_data();
    void formatFrequency();
};

// GridIndexOf picks the first grid entry at or above the frequency. 19.71 goes to index 1 because
// it lies above 19.7. 91 goes to 80 (94 Hz) even though 90.1 is nearer. Anything up to 19.7,
// negatives included, gives 0, and anything above 20200 gives 359.
void TestFrequencyText::gridIndexOf_data()
{
    QTest::addColumn<double>("frequency");
    QTest::addColumn<int>("index");
    QTest::newRow("19.0 and below") << 19.0 << 0;
    QTest::newRow("negative") << -3.0 << 0;
    QTest::newRow("between 19 and the first entry") << 19.5 << 0;
    QTest::newRow("first entry") << 19.7 << 0;
    QTest::newRow("just above first") << 19.71 << 1;
    QTest::newRow("91 lands on 94") << 91.0 << 80;
    QTest::newRow("1 kHz") << 1000.0 << 203;
    QTest::newRow("last") << 20200.0 << 359;
    QTest::newRow("above the grid") << 65535.0 << 359;
}

void TestFrequencyText::gridIndexOf()
{
    QFETCH(double, frequency);
    QFETCH(int, index);
    QCOMPARE(GridIndexOf(frequency), index);
}

// Snapping returns both the index and the grid value that is stored. 2500 moves up to index 251 at
// 2520 Hz, 20000 moves up to the last entry 20200, and values below the grid go to 19.7.
void TestFrequencyText::snapTypedFrequency_data()
{
    QTest::addColumn<double>("typed");
    QTest::addColumn<int>("index");
    QTest::addColumn<double>("stored");
    QTest::newRow("5 Hz") << 5.0 << 0 << 19.7;
    QTest::newRow("12 Hz") << 12.0 << 0 << 19.7;
    QTest::newRow("30000 Hz") << 30000.0 << 359 << 20200.0;
    QTest::newRow("2500 Hz") << 2500.0 << 251 << 2520.0;
    QTest::newRow("exact entry") << 1000.0 << 203 << 1000.0;
    QTest::newRow("just below last") << 20000.0 << 359 << 20200.0;
}

void TestFrequencyText::snapTypedFrequency()
{
    QFETCH(double, typed);
    QFETCH(int, index);
    QFETCH(double, stored);
    const auto snapped = SnapTypedFrequency(typed);
    QCOMPARE(snapped.index, index);
    QCOMPARE(snapped.frequency, stored);
}

// Parsing skips spaces, accepts Hz and K in either case, and treats K anywhere as a factor of
// 1000, so k1.2 is 1200. It returns FrequencyRejected for empty text, for more than one point, for
// a group separator, and for non-Latin characters.
void TestFrequencyText::parseFrequencyText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("2.5k") << "2.5k" << 2500.0;
    QTest::newRow("100Hz") << "100Hz" << 100.0;
    QTest::newRow("abc") << "abc" << FrequencyRejected;
    QTest::newRow("empty") << "" << FrequencyRejected;
    QTest::newRow("K anywhere") << "k1.2" << 1200.0;
    QTest::newRow("1.02KHz") << "1.02KHz" << 1020.0;
    QTest::newRow("spaces") << " 440 Hz " << 440.0;
    QTest::newRow("two points") << "1.2.3" << FrequencyRejected;
    QTest::newRow("group separator") << "1,000" << FrequencyRejected;
    QTest::newRow("not latin") << QStringLiteral("100赫") << FrequencyRejected;
}

void TestFrequencyText::parseFrequencyText()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(ParseFrequencyText(text), value);
}

// Values up to 1000 print in Hz, and whole values print with no point (10Hz, 1000Hz). Above 1000
// they print in KHz with at least one decimal, so 2000 is 2.0KHz and 1020 is 1.02KHz.
void TestFrequencyText::formatFrequency_data()
{
    QTest::addColumn<double>("frequency");
    QTest::addColumn<QString>("text");
    QTest::newRow("19.7") << 19.7 << "19.7Hz";
    QTest::newRow("1000") << 1000.0 << "1000Hz";
    QTest::newRow("1020") << 1020.0 << "1.02KHz";
    QTest::newRow("2000") << 2000.0 << "2.0KHz";
    QTest::newRow("20200") << 20200.0 << "20.2KHz";
    QTest::newRow("35.1") << 35.1 << "35.1Hz";
    QTest::newRow("10") << 10.0 << "10Hz";
}

void TestFrequencyText::formatFrequency()
{
    QFETCH(double, frequency);
    QFETCH(QString, text);
    QCOMPARE(FormatFrequency(frequency), text);
}

QTEST_APPLESS_MAIN(TestFrequencyText)
#include "tst_frequencytext.moc"
