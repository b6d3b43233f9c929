// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/NumericBox.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <limits>

using namespace sorvane;

namespace
{
// NaN is used to check that setValue and setRange ignore it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The array gain box: -70..0 dB in tenths.
void MakeGainBox(NumericBox& box)
{
    // With one decimal and the unit dB, the texts look like "-12.5 dB": the number, a space, then
    // the unit.
    box.setRange(-70, 0);
    box.setDecimals(1);
    box.setUnit(QStringLiteral("dB"));
}

// Replaces the box's text the way a person does: select all, type.
void Type(NumericBox& box, const QString& keys)
{
    box.setFocus();
    // Selecting all first makes the first typed key replace the whole text, unit included, instead
    // of inserting into it.
    box.selectAll();
    QTest::keyClicks(&box, keys);
}
} // namespace

class TestNumericBox : public QObject
{
    Q_OBJECT
private slots:
    void setValueLimitsAndIsSilent_data();
    void setValueLimitsAndIsSilent();
    void enterCommitsTypedValue_data();
    void enterCommitsTypedValue();
    void lettersCannotBeTyped();
    void enterDoesNotReachTheDialog();
    void leavingOrEscapeDropsTypedText();
    void rangeAndDecimals();
    void highlightPaintsAquaAndRestores();
    void preferredWidthShowsTheWidestValue();
};

void TestNumericBox::setValueLimitsAndIsSilent_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("stored");
    QTest::addColumn<QString>("text");
    QTest::newRow("inside") << -12.5 << -12.5 << "-12.5 dB";
    // Values are stored rounded to the shown decimals, so -12.46 becomes -12.5.
    QTest::newRow("rounded to tenths") << -12.46 << -12.5 << "-12.5 dB";
    QTest::newRow("below") << -100.0 << -70.0 << "-70.0 dB";
    QTest::newRow("above") << 3.0 << 0.0 << "0.0 dB";
    // -0.01 rounds to zero and is shown as "0.0 dB", without a minus sign.
    QTest::newRow("tiny negative") << -0.01 << 0.0 << "0.0 dB";
    // NaN and infinity leave the previous -20 in place.
    QTest::newRow("NaN ignored") << kNaN << -20.0 << "-20.0 dB";
    QTest::newRow("infinity ignored")
        << std::numeric_limits<double>::infinity() << -20.0 << "-20.0 dB";
}

void TestNumericBox::setValueLimitsAndIsSilent()
{
    QFETCH(double, value);
    QFETCH(double, stored);
    QFETCH(QString, text);
    NumericBox box;
    MakeGainBox(box);
    // Starting at -20 lets the test see that ignored input keeps the old value.
    box.setValue(-20);
    // The spy starts after setup. Values set by code must never emit valueEntered, which reports
    // only values committed by typing.
    QSignalSpy entered(&box, &NumericBox::valueEntered);
    box.setValue(value);
    QCOMPARE(box.value(), stored);
    QCOMPARE(box.text(), text);
    QCOMPARE(entered.count(), 0);
}

void TestNumericBox::enterCommitsTypedValue_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("committed");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "-12.5" << true << -12.5 << "-12.5 dB";
    // Typing the unit is accepted, and the text is rewritten in the standard form.
    QTest::newRow("with unit") << "-3dB" << true << -3.0 << "-3.0 dB";
    // A comma is read as the decimal separator.
    QTest::newRow("comma") << "-6,5" << true << -6.5 << "-6.5 dB";
    QTest::newRow("more decimals than shown") << "-12.54" << true << -12.5 << "-12.5 dB";
    // Values out of range are clamped, and the clamped value is still committed and emitted.
    QTest::newRow("below the limit") << "-80" << true << -70.0 << "-70.0 dB";
    QTest::newRow("above the limit") << "5" << true << 0.0 << "0.0 dB";
    // Committing the value already held still emits the signal.
    QTest::newRow("same value again") << "-20" << true << -20.0 << "-20.0 dB";
    // Text that holds no number commits nothing; the old value and its text come back.
    QTest::newRow("sign only") << "-" << false << -20.0 << "-20.0 dB";
    QTest::newRow("empty") << "" << false << -20.0 << "-20.0 dB";
}

void TestNumericBox::enterCommitsTypedValue()
{
    QFETCH(QString, typed);
    QFETCH(bool, committed);
    QFETCH(double, value);
    QFETCH(QString, text);
    NumericBox box;
    MakeGainBox(box);
    box.setValue(-20);
    box.show();
    // The box is shown and exposed so key events behave as they do in a real window.
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QSignalSpy entered(&box, &NumericBox::valueEntered);

    Type(box, typed);
    QCOMPARE(entered.count(), 0); // typing alone commits nothing
    // Typing nothing leaves the selection in place; Backspace deletes it so that Enter sees empty
    // text.
    if (typed.isEmpty())
        QTest::keyClick(&box, Qt::Key_Backspace);
    QTest::keyClick(&box, Qt::Key_Return);

    QCOMPARE(entered.count(), committed ? 1 : 0);
    if (committed)
        QCOMPARE(entered.at(0).at(0).toDouble(), value);
    QCOMPARE(box.value(), value);
    QCOMPARE(box.text(), text);

    // The keypad's Enter works the same way.
    Type(box, QStringLiteral("-1"));
    // The keypad's Enter key is sent with KeypadModifier, as a real keypad press would be.
    QTest::keyClick(&box, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(box.value(), -1.0);
}

void TestNumericBox::lettersCannotBeTyped()
{
    NumericBox box;
    MakeGainBox(box);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    Type(box, QStringLiteral("-1x2e3"));
    // Letters are dropped as they are typed, so "x" and "e" never arrive and exponent notation
    // cannot be entered.
    QCOMPARE(box.text(), QStringLiteral("-123"));
}

// Enter in a number box inside a dialog commits the value and must not also
// press the dialog's default button, which would close an editor.
void TestNumericBox::enterDoesNotReachTheDialog()
{
    QDialog dialog;
    auto* box = new NumericBox(&dialog);
    MakeGainBox(*box);
    auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
    // A dialog's default button is clicked by Return unless the focused widget takes the key, so
    // this checks that the box takes it.
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(box);
    layout->addWidget(ok);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    QSignalSpy entered(box, &NumericBox::valueEntered);

    Type(*box, QStringLiteral("-7"));
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(entered.count(), 1);
    QCOMPARE(accepted.count(), 0);
    QVERIFY(dialog.isVisible());
}

void TestNumericBox::leavingOrEscapeDropsTypedText()
{
    QWidget window;
    auto* box = new NumericBox(&window);
    MakeGainBox(*box);
    box->setValue(-20);
    auto* other = new QPushButton(QStringLiteral("other"), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(box);
    layout->addWidget(other);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // The window is made active so that the focus change below produces a real focus-out on the
    // box.
    QApplication::setActiveWindow(&window);
    QSignalSpy entered(box, &NumericBox::valueEntered);

    Type(*box, QStringLiteral("-33"));
    // Escape puts back the text of the stored value without committing anything.
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(box->text(), QStringLiteral("-20.0 dB"));

    Type(*box, QStringLiteral("-44"));
    // Moving focus away drops the typed text in the same way.
    other->setFocus(Qt::TabFocusReason);
    // QTRY_COMPARE keeps running the event loop until the text matches, since the focus-out may
    // arrive later.
    QTRY_COMPARE(box->text(), QStringLiteral("-20.0 dB"));
    QCOMPARE(box->value(), -20.0);
    QCOMPARE(entered.count(), 0);
}

void TestNumericBox::rangeAndDecimals()
{
    NumericBox box;
    MakeGainBox(box);
    box.setValue(-50);
    box.setRange(-40, 10); // the value follows into the new range
    // -50 lies below the new minimum, so the value is clamped to -40.
    QCOMPARE(box.value(), -40.0);
    box.setRange(5, -5); // reversed: ignored
    box.setRange(kNaN, 0);
    // The reversed range and the NaN range were both ignored, so the previous limits remain.
    QCOMPARE(box.minimum(), -40.0);
    QCOMPARE(box.maximum(), 10.0);

    box.setValue(2.25);
    box.setDecimals(2);
    // At one decimal 2.25 was stored as 2.3, so two decimals now show "2.30", not "2.25".
    QCOMPARE(box.text(), QStringLiteral("2.30 dB")); // was rounded to tenths before
    box.setDecimals(99);
    // The decimals setting is capped at 10.
    QCOMPARE(box.decimals(), 10);
    box.setDecimals(0);
    box.setUnit(QString());
    // With zero decimals and no unit the text is the bare number, with no trailing space.
    QCOMPARE(box.text(), QStringLiteral("2"));

    // A limit with more decimals than shown is never overstepped by rounding.
    box.setRange(0, 0.06);
    box.setDecimals(1);
    // interpret returns the value text would give without committing it. "1" clamps to 0.06
    // exactly, and the one-decimal rounding does not push it up to 0.1, past the limit.
    QCOMPARE(box.interpret(QStringLiteral("1")), std::optional<double>(0.06));
}

void TestNumericBox::highlightPaintsAquaAndRestores()
{
    NumericBox box;
    // The normal base colour is recorded so that its restoration can be checked later.
    const QColor normalBase = box.palette().color(QPalette::Base);
    box.setHighlighted(true);
    QVERIFY(box.isHighlighted());
    // The highlight sets the Active group's base to cyan and its text to black.
    QCOMPARE(box.palette().color(QPalette::Active, QPalette::Base), QColor(0, 255, 255));
    QCOMPARE(box.palette().color(QPalette::Active, QPalette::Text), QColor(Qt::black));
    // Highlighting twice in a row must still let one setHighlighted(false) bring back the original
    // base colour.
    box.setHighlighted(true);
    box.setHighlighted(false);
    QCOMPARE(box.palette().color(QPalette::Base), normalBase);

    // Unhighlighted, the box follows its parent's palette again, as a box
    // that was never highlighted does.
    QWidget parent;
    // One box goes through a highlight cycle and the other never does; both must then follow the
    // parent's palette changes.
    auto* cycled = new NumericBox(&parent);
    auto* untouched = new NumericBox(&parent);
    cycled->setHighlighted(true);
    cycled->setHighlighted(false);
    QPalette changed = parent.palette();
    changed.setColor(QPalette::Base, QColor(10, 20, 30));
    changed.setColor(QPalette::Text, QColor(200, 210, 220));
    parent.setPalette(changed);
    QCOMPARE(untouched->palette().color(QPalette::Base), QColor(10, 20, 30));
    QCOMPARE(cycled->palette().color(QPalette::Base), QColor(10, 20, 30));
    QCOMPARE(cycled->palette().color(QPalette::Text), QColor(200, 210, 220));
    // And while highlighted only the two highlight colours are its own.
    cycled->setHighlighted(true);
    // While highlighted, only base and text are the box's own colours; other roles such as Window
    // still come from the parent.
    QCOMPARE(cycled->palette().color(QPalette::Active, QPalette::Base), QColor(0, 255, 255));
    QCOMPARE(cycled->palette().color(QPalette::Window), changed.color(QPalette::Window));
}

void TestNumericBox::preferredWidthShowsTheWidestValue()
{
    NumericBox box;
    MakeGainBox(box);
    const QFontMetrics metrics = box.fontMetrics();
    // The widest value is the minimum with its unit. The hint must exceed that text's width,
    // leaving room for the frame.
    QVERIFY(box.sizeHint().width() > metrics.horizontalAdvance(QStringLiteral("-70.0 dB")));
    box.setUnit(QStringLiteral("dB/sec"));
    QVERIFY(box.sizeHint().width() > metrics.horizontalAdvance(QStringLiteral("-70.0 dB/sec")));
}

QTEST_MAIN(TestNumericBox)
#include "tst_numericbox.moc"
