// SPDX-License-Identifier: GPL-3.0-or-later
// What the windows say after an Online or a Search.

#include "groups/OnlineOutcome.h"

#include <QTest>

using namespace sorvane;

// Checks, row by row, the message OnlineOutcomeText::Of builds from an ID range and the IDs that
// answered within it. Answered IDs come out sorted and without repeats. When no ID answers, the
// message names the range, or the lone ID, and the port. The metatype declaration lets the ID
// vector serve as a test column.
Q_DECLARE_METATYPE(std::vector<std::uint8_t>)

class TestOnlineOutcome : public QObject
{
    Q_OBJECT
private slots:
    void text_data();
    void text();
};

void TestOnlineOutcome::text_data()
{
    QTest::addColumn<int>("low");
    QTest::addColumn<int>("high");
    QTest::addColumn<std::vector<std::uint8_t>>("answered");
    QTest::addColumn<QString>("expected");
    using Ids = std::vector<std::uint8_t>;
    QTest::newRow("some") << 1 << 32 << Ids{12, 3, 7} << "Found 3, 7, 12";
    // Runs are joined only from three IDs on: 1 to 4 becomes 1-4 and 20 to 22 becomes 20-22, but
    // the pair 9, 10 stays listed one by one.
    QTest::newRow("runs") << 1 << 32 << Ids{1, 2, 3, 4, 9, 10, 20, 21, 22}
                          << "Found 1-4, 9, 10, 20-22";
    QTest::newRow("twice") << 1 << 32 << Ids{5, 5} << "Found 5";
    QTest::newRow("nobody") << 33 << 64 << Ids{} << "No device answered on IDs 33-64 (COM120)";
    QTest::newRow("single device") << 7 << 7 << Ids{} << "No device answered on ID 7 (COM120)";
    QTest::newRow("top of the bus") << 253 << 255 << Ids{253, 254, 255} << "Found 253-255";
}

void TestOnlineOutcome::text()
{
    QFETCH(int, low);
    QFETCH(int, high);
    QFETCH(std::vector<std::uint8_t>, answered);
    QFETCH(QString, expected);
    const OnlineOutcome outcome{{std::uint8_t(low), std::uint8_t(high)}, answered};
    QCOMPARE(OnlineOutcomeText::Of(outcome, QStringLiteral("COM120")), expected);
}

QTEST_GUILESS_MAIN(TestOnlineOutcome)
#include "tst_onlineoutcome.moc"
