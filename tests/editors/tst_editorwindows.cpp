// SPDX-License-Identifier: GPL-3.0-or-later
// What the editor windows show on screen, offscreen on an in-process line:
// the gain fader's dB scale, mute switches that read as muted, the limiter's
// switch saying whether it is on, and the delay window telling that a typed
// value was taken to the end of its range.

#include "FakeLinkSession.h"
#include "ScriptedPrompts.h"
#include "WidgetInput.h"
#include "editors/DelayWindow.h"
#include "editors/LevelDisplay.h"
#include "editors/LevelWindow.h"
#include "editors/LimiterWindow.h"
#include "groups/GroupWindow.h"
#include "help/TopicHelp.h"
#include "widgets/EntryBox.h"
#include "widgets/SliderScale.h"
#include "widgets/SwitchButton.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
constexpr int Group = FakeLinkSession::Group;
constexpr int High = 2;

class NoHelp final : public TopicHelp
{
public:
    void Topic(HelpTopic) override {}
};

// A loose test for a red lamp: red above 180 with green and blue both below 100. For example,
// (255, 0, 0) passes, while orange (255, 165, 0) fails because its green is 165.
bool LooksRed(const QColor& color)
{
    return color.red() > 180 && color.green() < 100 && color.blue() < 100;
}
} // namespace

// Each test builds its windows as locals on a fresh FakeLinkSession from init, which cleanup
// drops. The windows are therefore gone before the session they were given by reference.
class TestEditorWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void faderTicksHaveDecibelLabels();
    void muteReadsAsMuted_data();
    void muteReadsAsMuted();
    void limiterSwitchSaysWhetherItIsOn();
    void delayTypedBeyondTheRangeIsTold_data();
    void delayTypedBeyondTheRangeIsTold();

private:
    std::unique_ptr<FakeLinkSession> bus_;
    // Passed by reference to every window a test builds. It is a member, so it outlives those
    // local windows.
    NoHelp help_;
};

void TestEditorWindows::init()
{
    bus_ = std::make_unique<FakeLinkSession>();
}

void TestEditorWindows::cleanup()
{
    bus_.reset();
}

void TestEditorWindows::faderTicksHaveDecibelLabels()
{
    LevelWindow window(*bus_->session, help_);
    // The send timer is stopped so that nothing fires between the test's steps.
    window.sendTimer().stop();
    window.prepare(Group, High, "High Gain");
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    auto* slider = window.findChild<QSlider*>("fctrackbar2");
    auto* scale = window.findChild<SliderScale*>("FaderScale2");
    QVERIFY(slider);
    QVERIFY(scale);
    QVERIFY(scale->isVisible());
    QVERIFY(scale->geometry().right() < slider->geometry().left()); // beside it, on the left

    QStringList texts;
    for (const SliderScale::Mark& mark : scale->marks())
        texts << mark.text;
    // Twelve marks, 6 dB apart, from -60 dB to +6 dB, read top to bottom in the order the scale
    // holds them.
    QCOMPARE(texts, (QStringList{"-60 dB", "-54 dB", "-48 dB", "-42 dB", "-36 dB", "-30 dB",
                                 "-24 dB", "-18 dB", "-12 dB", "-6 dB", "0 dB", "+6 dB"}));

    // Each label is level with its tick: a press where the label stands puts
    // the fader at the label's value (to within the press's pixel).
    const Qt::MouseButton jump = Qt::MouseButton(
        slider->style()->styleHint(QStyle::SH_Slider_AbsoluteSetButtons, nullptr, slider));
    // SH_Slider_AbsoluteSetButtons names the mouse buttons that put the slider straight at the
    // pressed point instead of paging it. Without one, the presses below would only page, and the
    // value check would mean nothing.
    QVERIFY(jump != Qt::NoButton);
    // The slider's values per pixel, plus one so a fraction is never rounded down to zero. For
    // example, a range of 660 over 200 pixels gives 660 / 200 = 3, plus 1 = 4, so a press may land
    // within 8 of the mark's value.
    const int tenthsPerPixel = (slider->maximum() - slider->minimum()) / slider->height() + 1;
    for (const SliderScale::Mark& mark : scale->marks()) {
        // mark.y is in the scale's own coordinates. Mapping it up to the window and back down to
        // the slider gives the same screen height in the slider's coordinates, since the two
        // widgets sit at different places.
        const QPoint at = slider->mapFrom(&window, scale->mapTo(&window, QPoint(0, mark.y)));
        QVERIFY2(at.y() >= 0 && at.y() < slider->height(), qPrintable(mark.text));
        QTest::mousePress(slider, jump, {}, QPoint(slider->width() / 2, at.y()));
        QTest::mouseRelease(slider, jump, {}, QPoint(slider->width() / 2, at.y()));
        QVERIFY2(std::abs(slider->value() - mark.value) <= 2 * tenthsPerPixel,
                 qPrintable(QStringLiteral("%1: fader at %2").arg(mark.text).arg(slider->value())));
        // The label fits beside the slider.
        QVERIFY(scale->fontMetrics().horizontalAdvance(mark.text) <= scale->width());
    }
    window.reject();
}

void TestEditorWindows::muteReadsAsMuted_data()
{
    QTest::addColumn<bool>("groupWindow");
    QTest::newRow("level window") << false;
    QTest::newRow("group window's array gain") << true;
}

void TestEditorWindows::muteReadsAsMuted()
{
    QFETCH(bool, groupWindow);
    ScriptedPrompts prompts;
    LevelDisplay levels(*bus_->session);
    std::unique_ptr<QWidget> window;
    SwitchButton* mute = nullptr;
    if (groupWindow) {
        auto group = std::make_unique<GroupWindow>(Group, *bus_->session, prompts, levels);
        group->arrayGainTimer().stop();
        // The mute is looked up only after this click, because the array-gain controls that hold
        // SW1 are reached through this button.
        group->findChild<QPushButton*>("matrix_gain_btn")->click();
        mute = group->findChild<SwitchButton*>("SW1");
        // Both branches end in the same unique_ptr, so either window is destroyed the same way.
        // mute stays a raw pointer into it and is valid only while window lives.
        window = std::move(group);
    } else {
        auto level = std::make_unique<LevelWindow>(*bus_->session, help_);
        level->sendTimer().stop();
        level->prepare(Group, High, "High Gain");
        mute = level->findChild<SwitchButton*>("SW2");
        window = std::move(level);
    }
    // Shown first, because isVisible is false for a widget whose window has not been shown.
    window->show();
    QVERIFY(mute);
    QVERIFY(mute->isVisible());

    QVERIFY(!mute->isChecked());
    QCOMPARE(mute->text(), QString("Mute"));
    QTest::mouseClick(mute, Qt::LeftButton);
    QVERIFY(mute->isChecked());
    QCOMPARE(mute->text(), QString("Muted"));
    // The lamp lit while muted is red: green would read as "all is well".
    QVERIFY2(LooksRed(mute->indicatorColor()), qPrintable(mute->indicatorColor().name()));
    // It keeps its size, so nothing beside it jumps.
    QCOMPARE(mute->sizeHint(), mute->minimumSizeHint());
    // The muted size is kept so that unmuting can be checked against it, not only against the size
    // hint.
    const QSize muted = mute->sizeHint();
    QTest::mouseClick(mute, Qt::LeftButton);
    QCOMPARE(mute->text(), QString("Mute"));
    QCOMPARE(mute->sizeHint(), muted);
}

void TestEditorWindows::limiterSwitchSaysWhetherItIsOn()
{
    LimiterWindow window(*bus_->session, help_);
    window.sendTimer().stop();
    // A new group stores threshold step 100 for this limiter, which the switch reads as off.
    QCOMPARE(bus_->state.params.group(Group).limiter[High - 1].thresholdStep, 100); // off
    window.prepare(Group, High, "High Limit");
    window.show();
    auto* onOff = window.findChild<SwitchButton*>("SW1");
    QVERIFY(onOff);
    QVERIFY(!onOff->isChecked());
    QCOMPARE(onOff->text(), QString("OFF"));
    QTest::mouseClick(onOff, Qt::LeftButton);
    QCOMPARE(onOff->text(), QString("ON"));
    QTest::mouseClick(onOff, Qt::LeftButton);
    QCOMPARE(onOff->text(), QString("OFF"));

    // Loading a channel whose limiter is on shows ON without a click.
    bus_->state.params.group(Group).limiter[High - 1].thresholdStep = 30;
    // Rejecting and then preparing again reloads the channel from the parameter set. The same
    // window is reused, so the onOff pointer found before still holds.
    window.reject();
    window.prepare(Group, High, "High Limit");
    QCOMPARE(onOff->text(), QString("ON"));
    window.reject();
}

void TestEditorWindows::delayTypedBeyondTheRangeIsTold_data()
{
    // Per row: the object name of the box typed into, the text typed, what that box shows after
    // Enter, and the expected DelayStatus text, which is empty when nothing was limited.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("told");
    QTest::newRow("20 ms") << "EDIT1"
                           << "20"
                           << "7.08ms"
                           << "Delay limited to 7.08 ms";
    QTest::newRow("5000 mm") << "edit2"
                             << "5000"
                             << "2429.58mm"
                             << "Delay limited to 2429.58 mm";
    QTest::newRow("-3 ft") << "edit3"
                           << "-3"
                           << "0.00ft"
                           << "Delay limited to 0.00 ft";
    QTest::newRow("within the range") << "EDIT1"
                                      << "3"
                                      << "3.00ms"
                                      << "";
    QTest::newRow("7.09 ms is the last step, not a limit") << "EDIT1"
                                                           << "7.09"
                                                           << "7.08ms"
                                                           << "";
    QTest::newRow("no number") << "EDIT1"
                               << "abc"
                               << "0.00ms"
                               << "";
}

void TestEditorWindows::delayTypedBeyondTheRangeIsTold()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(QString, told);
    DelayWindow window(*bus_->session, help_);
    window.sendTimer().stop();
    window.prepare(Group, High, "High Delay");
    window.show();
    auto* entry = window.findChild<EntryBox*>(box);
    auto* status = window.findChild<QLabel*>("DelayStatus");
    QVERIFY(entry);
    QVERIFY(status);
    // The status label starts empty, so any word after typing comes from this entry alone.
    QVERIFY(status->text().isEmpty());

    TypeAndEnter(entry, typed);
    QCOMPARE(entry->text(), shown);
    QCOMPARE(status->text(), told);
    // The rows that were limited go on to check that the word is cleared again.
    if (!told.isEmpty()) {
        QVERIFY(status->isVisible());
        // Moving the slider on, or opening again, clears the word.
        auto* slider = window.findChild<QSlider*>("fctrackbar1");
        // The slider needs focus for the key click to reach it. Key_Left moves it one step, which
        // counts as moving the slider on.
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_Left);
        QVERIFY(status->text().isEmpty());
        // The same text is typed again so the word is back before the test checks that reopening
        // clears it.
        TypeAndEnter(entry, typed);
        QCOMPARE(status->text(), told);
        window.reject();
        window.prepare(Group, High, "High Delay");
        QVERIFY(status->text().isEmpty());
    }
    // Each row closes the window so the offscreen dialog is not left open.
    window.reject();
}

QTEST_MAIN(TestEditorWindows)
#include "tst_editorwindows.moc"
