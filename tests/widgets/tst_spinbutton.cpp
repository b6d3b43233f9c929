// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/SpinButton.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace sorvane;

class TestSpinButton : public QObject
{
    Q_OBJECT
private slots:
    void input_data();
    void input();
    void disabledIgnoresInput();
    void sitsFlushBesideATextBox();
};

// Each row names a scripted input and how many upClicked and downClicked signals it must produce.
// Only a left-button press and release over the same arrow counts, as does the Up or Down key; a
// release elsewhere, the right button and other keys count as nothing.
void TestSpinButton::input_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("ups");
    QTest::addColumn<int>("downs");

    QTest::newRow("click on the upper arrow") << "click up" << 1 << 0;
    QTest::newRow("click on the lower arrow") << "click down" << 0 << 1;
    QTest::newRow("let go over the other arrow") << "press up, release down" << 0 << 0;
    QTest::newRow("let go outside") << "press down, release outside" << 0 << 0;
    QTest::newRow("right button") << "right click up" << 0 << 0;
    QTest::newRow("Up key") << "key up" << 1 << 0;
    QTest::newRow("Down key") << "key down" << 0 << 1;
    QTest::newRow("other keys") << "key left" << 0 << 0;
}

void TestSpinButton::input()
{
    QFETCH(QString, input);
    QFETCH(int, ups);
    QFETCH(int, downs);

    // The widget is shown at its hint size and must be exposed before the simulated mouse events
    // are sent; it takes focus so that the key rows reach it.
    SpinButton spin;
    spin.resize(spin.sizeHint());
    spin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&spin));
    spin.setFocus();
    QSignalSpy up(&spin, &SpinButton::upClicked);
    QSignalSpy down(&spin, &SpinButton::downClicked);
    // The arrows split the height in half, so a point a quarter of the way down is in the upper
    // arrow and one three quarters down is in the lower. For a 20 px tall hint these are y=5 and
    // y=15.
    const QPoint upper(spin.width() / 2, spin.height() / 4);
    const QPoint lower(spin.width() / 2, spin.height() * 3 / 4);

    if (input == "click up") {
        QTest::mouseClick(&spin, Qt::LeftButton, {}, upper);
    } else if (input == "click down") {
        QTest::mouseClick(&spin, Qt::LeftButton, {}, lower);
    } else if (input == "press up, release down") {
        QTest::mousePress(&spin, Qt::LeftButton, {}, upper);
        QTest::mouseMove(&spin, lower);
        QTest::mouseRelease(&spin, Qt::LeftButton, {}, lower);
    } else if (input == "press down, release outside") {
        QTest::mousePress(&spin, Qt::LeftButton, {}, lower);
        // The release lands 20 px to the right of the widget's width, outside both arrows.
        QTest::mouseRelease(&spin, Qt::LeftButton, {}, QPoint(spin.width() + 20, lower.y()));
    } else if (input == "right click up") {
        QTest::mouseClick(&spin, Qt::RightButton, {}, upper);
    } else if (input == "key up") {
        QTest::keyClick(&spin, Qt::Key_Up);
    } else if (input == "key down") {
        QTest::keyClick(&spin, Qt::Key_Down);
    } else if (input == "key left") {
        QTest::keyClick(&spin, Qt::Key_Left);
    }
    QCOMPARE(up.count(), ups);
    QCOMPARE(down.count(), downs);

    // The next click counts again: no press is left behind.
    QTest::mouseClick(&spin, Qt::LeftButton, {}, upper);
    // A cancelled or ignored input must not leave a half-finished press behind that would swallow
    // this click, so the up count grows by exactly one in every row.
    QCOMPARE(up.count(), ups + 1);
}

void TestSpinButton::disabledIgnoresInput()
{
    SpinButton spin;
    spin.resize(spin.sizeHint());
    spin.show();
    QVERIFY(QTest::qWaitForWindowExposed(&spin));
    spin.setFocus();
    // Focus is given before disabling, so the key event below would be able to reach the widget.
    spin.setEnabled(false);
    QSignalSpy up(&spin, &SpinButton::upClicked);
    QSignalSpy down(&spin, &SpinButton::downClicked);
    // At y=2, near the top, the click falls inside the upper arrow.
    QTest::mouseClick(&spin, Qt::LeftButton, {}, QPoint(spin.width() / 2, 2));
    QTest::keyClick(&spin, Qt::Key_Down);
    QCOMPARE(up.count() + down.count(), 0);
}

// At each font size the spin button must be exactly as tall as a QLineEdit, so the two line up in
// a row. It must also be narrower than it is tall, and no narrower than its own minimum.
void TestSpinButton::sitsFlushBesideATextBox()
{
    for (const int pointSize : {8, 12, 20}) {
        QFont font;
        font.setPointSize(pointSize);
        SpinButton spin;
        QLineEdit box;
        spin.setFont(font);
        box.setFont(font);
        const QSize hint = spin.sizeHint();
        QCOMPARE(hint.height(), box.sizeHint().height());
        // The failure message carries the offending width.
        QVERIFY2(hint.width() < hint.height(), qPrintable(QString::number(hint.width())));
        QVERIFY(hint.width() >= spin.minimumSizeHint().width());
    }
}

QTEST_MAIN(TestSpinButton)
#include "tst_spinbutton.moc"
