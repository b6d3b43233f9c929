// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/RockerSwitch.h"
#include "widgets/SwitchButton.h"

#include <QSignalSpy>
#include <QTest>
#include <memory>

using namespace sorvane;

namespace
{
// "rocker" makes a RockerSwitch, and any other kind, "switch" included, makes a SwitchButton
// captioned "Mute". Both come back as QAbstractButton, so every test drives them through the same
// button API.
std::unique_ptr<QAbstractButton> MakeSwitch(const QString& kind)
{
    if (kind == QLatin1String("rocker"))
        return std::make_unique<RockerSwitch>();
    return std::make_unique<SwitchButton>(QStringLiteral("Mute"));
}
} // namespace

class TestSwitches : public QObject
{
    Q_OBJECT
private slots:
    void toggling_data();
    void toggling();
    void programmaticChangesSignalOnlyChanges_data();
    void programmaticChangesSignalOnlyChanges();
    void disabledSwitchIgnoresInput_data();
    void disabledSwitchIgnoresInput();
    void rockerShowsThePressedSideDown();
    void switchButtonFitsItsText();
    void paintingAllStates_data();
    void paintingAllStates();
};

void TestSwitches::toggling_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("input");
    // This gives four rows, such as "rocker by mouse" and "switch by space".
    for (const char* kind : {"rocker", "switch"}) {
        QTest::addRow("%s by mouse", kind) << kind << "mouse";
        QTest::addRow("%s by space", kind) << kind << "space";
    }
}

// Each click or space press flips the switch and reports the new state once.
void TestSwitches::toggling()
{
    QFETCH(QString, kind);
    QFETCH(QString, input);
    auto control = MakeSwitch(kind);
    control->resize(control->sizeHint());
    control->show();
    QVERIFY(QTest::qWaitForWindowExposed(control.get()));
    control->setFocus();
    QSignalSpy toggled(control.get(), &QAbstractButton::toggled);

    // The control starts unchecked, so three inputs in a row must read true, false, true.
    for (const bool expected : {true, false, true}) {
        if (input == QLatin1String("mouse"))
            QTest::mouseClick(control.get(), Qt::LeftButton, {}, control->rect().center());
        else
            QTest::keyClick(control.get(), Qt::Key_Space);
        QCOMPARE(control->isChecked(), expected);
        QCOMPARE(toggled.count(), 1);
        // takeFirst empties the spy, so every round again expects exactly one new signal, carrying
        // the new checked state.
        QCOMPARE(toggled.takeFirst().at(0).toBool(), expected);
    }
}

void TestSwitches::programmaticChangesSignalOnlyChanges_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("rocker") << "rocker";
    QTest::newRow("switch") << "switch";
}

void TestSwitches::programmaticChangesSignalOnlyChanges()
{
    QFETCH(QString, kind);
    auto control = MakeSwitch(kind);
    // Both kinds must be checkable, or setChecked below would have no effect.
    QVERIFY(control->isCheckable());
    QSignalSpy toggled(control.get(), &QAbstractButton::toggled);
    // A fresh control is unchecked, so setting false is no change and emits nothing. Of the two
    // true settings, only the first changes the state and signals.
    control->setChecked(false);
    QCOMPARE(toggled.count(), 0);
    control->setChecked(true);
    control->setChecked(true);
    QCOMPARE(toggled.count(), 1);
}

void TestSwitches::disabledSwitchIgnoresInput_data()
{
    // The same two rows, "rocker" and "switch", are reused.
    programmaticChangesSignalOnlyChanges_data();
}

void TestSwitches::disabledSwitchIgnoresInput()
{
    QFETCH(QString, kind);
    auto control = MakeSwitch(kind);
    control->resize(control->sizeHint());
    // The control is never shown and is disabled before any input, so neither the click nor the
    // space press may toggle it or signal.
    control->setEnabled(false);
    QSignalSpy toggled(control.get(), &QAbstractButton::toggled);
    QTest::mouseClick(control.get(), Qt::LeftButton, {}, control->rect().center());
    QTest::keyClick(control.get(), Qt::Key_Space);
    QCOMPARE(toggled.count(), 0);
    QVERIFY(!control->isChecked());
}

void TestSwitches::rockerShowsThePressedSideDown()
{
    // On: the upper ("I") half is pressed in and so the shorter one.
    QVERIFY(RockerSwitch::PivotFraction(true) < 0.5);
    QVERIFY(RockerSwitch::PivotFraction(false) > 0.5);
    // Besides lying on opposite sides of one half, the two fractions must add up to 1.0, so the on
    // and off positions mirror each other.
    QCOMPARE(RockerSwitch::PivotFraction(true) + RockerSwitch::PivotFraction(false), 1.0);
}

void TestSwitches::switchButtonFitsItsText()
{
    SwitchButton button(QStringLiteral("Mute"));
    const int shortWidth = button.sizeHint().width();
    // The hint must leave room beyond the caption's own advance, and it must grow as the caption
    // gets longer.
    QVERIFY(shortWidth > button.fontMetrics().horizontalAdvance(button.text()));
    button.setText(QStringLiteral("A much longer caption"));
    QVERIFY(button.sizeHint().width() > shortWidth);
    QVERIFY(button.sizeHint().width() > button.fontMetrics().horizontalAdvance(button.text()));

    button.setIndicatorColor(QColor(Qt::red));
    // The test expects an invalid QColor to be ignored, so red stays in place.
    button.setIndicatorColor(QColor());
    QCOMPARE(button.indicatorColor(), QColor(Qt::red));
}

void TestSwitches::paintingAllStates_data()
{
    programmaticChangesSignalOnlyChanges_data();
}

void TestSwitches::paintingAllStates()
{
    QFETCH(QString, kind);
    auto control = MakeSwitch(kind);
    // All eight combinations of enabled, checked and down are tried. Each is grabbed at its hint
    // size and at three degenerate sizes: one pixel, tall and narrow, and wide and flat. Every
    // grab must produce a non-null pixmap.
    for (const bool enabled : {true, false}) {
        for (const bool checked : {false, true}) {
            for (const bool down : {false, true}) {
                control->setEnabled(enabled);
                control->setChecked(checked);
                control->setDown(down);
                for (const QSize size :
                     {control->sizeHint(), QSize(1, 1), QSize(5, 200), QSize(300, 6)}) {
                    control->resize(size);
                    QVERIFY(!control->grab().isNull());
                }
            }
        }
    }
}

QTEST_MAIN(TestSwitches)
#include "tst_switches.moc"
