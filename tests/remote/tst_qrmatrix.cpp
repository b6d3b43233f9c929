// SPDX-License-Identifier: GPL-3.0-or-later
// A text as a QR code's modules: the symbol size for the text, the finder
// patterns in their three corners, and nothing for what no QR code holds.

#include "remote/QrMatrix.h"

#include <QTest>

using namespace sorvane;

namespace
{

// The 7x7 finder pattern: a dark ring, a light ring, a dark 3x3 core, and a
// light separator on the sides facing the symbol.
bool finderAt(const QrMatrix& matrix, int top, int left)
{
    for (int r = 0; r < 7; ++r) {
        for (int c = 0; c < 7; ++c) {
            const int ring = std::max(std::abs(r - 3), std::abs(c - 3));
            const bool dark = ring != 2;
            if (matrix.dark(top + r, left + c) != dark)
                return false;
        }
    }
    return true;
}

bool lightRow(const QrMatrix& matrix, int row, int from, int to)
{
    for (int c = from; c <= to; ++c) {
        if (matrix.dark(row, c))
            return false;
    }
    return true;
}

bool lightColumn(const QrMatrix& matrix, int column, int from, int to)
{
    for (int r = from; r <= to; ++r) {
        if (matrix.dark(r, column))
            return false;
    }
    return true;
}

} // namespace

class TestQrMatrix : public QObject
{
    Q_OBJECT
private slots:
    void sizeAndFinders_data();
    void sizeAndFinders();
    void nothingForWhatNoCodeHolds_data();
    void nothingForWhatNoCodeHolds();
};

void TestQrMatrix::sizeAndFinders_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("size");
    // Version 1 (21 modules) holds 20 capitals at level M; 100 digits need
    // version 3 (29); a remote's address with its code needs version 3 too.
    QTest::newRow("capitals") << QStringLiteral("HELLO WORLD") << 21;
    QTest::newRow("digits") << QString(100, u'7') << 29;
    QTest::newRow("address") << QStringLiteral("http://192.168.1.5:8080/#code=ABCDEFGHJK") << 29;
}

void TestQrMatrix::sizeAndFinders()
{
    QFETCH(QString, text);
    QFETCH(int, size);
    const QrMatrix matrix(text);
    QCOMPARE(matrix.size(), size);
    QVERIFY(!matrix.isEmpty());
    const int far = size - 7;
    QVERIFY(finderAt(matrix, 0, 0));
    QVERIFY(finderAt(matrix, 0, far));
    QVERIFY(finderAt(matrix, far, 0));
    QVERIFY(lightRow(matrix, 7, 0, 7) && lightColumn(matrix, 7, 0, 7));
    QVERIFY(lightRow(matrix, 7, far - 1, size - 1) && lightColumn(matrix, far - 1, 0, 7));
    QVERIFY(lightRow(matrix, far - 1, 0, 7) && lightColumn(matrix, 7, far - 1, size - 1));
    // The fourth corner has no finder, and nothing is dark outside the square.
    QVERIFY(!finderAt(matrix, far, far));
    QVERIFY(!matrix.dark(-1, 0) && !matrix.dark(0, size) && !matrix.dark(size, size));
}

void TestQrMatrix::nothingForWhatNoCodeHolds_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << QString();
    // Version 40 at level M holds 2331 bytes.
    QTest::newRow("too long") << QString(3000, u'a');
}

void TestQrMatrix::nothingForWhatNoCodeHolds()
{
    QFETCH(QString, text);
    const QrMatrix matrix(text);
    QVERIFY(matrix.isEmpty());
    QCOMPARE(matrix.size(), 0);
    QVERIFY(!matrix.dark(0, 0));
}

QTEST_APPLESS_MAIN(TestQrMatrix)
#include "tst_qrmatrix.moc"
