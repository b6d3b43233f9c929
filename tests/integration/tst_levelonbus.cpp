// SPDX-License-Identifier: GPL-3.0-or-later
// The level and phase windows on the simulated bus: the real controls, found
// by name and worked with the mouse and the keys, and what reaches the
// device. The level sends are paced by hand-driven ticks except where a test
// says otherwise; the phase window's repeat runs on its own timer.

#include "EditorsOnBus.h"
#include "WidgetInput.h"
#include "editors/LevelWindow.h"
#include "editors/PhaseWindow.h"
#include "link/CommandPacket.h"
#include "shell/Language.h"
#include "widgets/NumericBox.h"
#include "widgets/SwitchButton.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
constexpr int High = 2;

using LevelOnBus = EditorWindowOnBus<LevelWindow, EditorKind::Gain>;
using PhaseOnBus = EditorWindowOnBus<PhaseWindow, EditorKind::Phase>;

// The frames of one command, as "type data".
QStringList FramesOf(const QList<LoggedFrame>& frames, int command)
{
    QStringList found;
    for (const auto& frame : frames) {
        if (frame.command == command)
            found << QStringLiteral("%1 %2")
                         .arg(frame.type)
                         .arg(QString::fromLatin1(frame.data.toHex()));
    }
    return found;
}

QStringList Times(int count, const QString& frame)
{
    QStringList frames;
    for (int i = 0; i < count; ++i)
        frames << frame;
    return frames;
}
} // namespace

class TestLevelOnBus : public QObject
{
    Q_OBJECT
private slots:
    void opensOneChannelPanel_data();
    void opensOneChannelPanel();
    void keysAndTypedValues();
    void muteSwitch();
    void ownTimerSends();
    void chineseTexts();
    void helpButton();
    void phaseSentTwiceOnItsOwnTimer();
};

void TestLevelOnBus::opensOneChannelPanel_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("panel");
    QTest::newRow("input") << 1 << "Input Gain"
                           << "Input";
    QTest::newRow("high") << 2 << "High Gain"
                          << "High";
    QTest::newRow("low") << 3 << "Low Gain"
                         << "Low";
}

// Only the channel's panel shows, with the stored level and mute; opening,
// twice in a row, sends nothing.
void TestLevelOnBus::opensOneChannelPanel()
{
    QFETCH(int, channel);
    QFETCH(QString, caption);
    QFETCH(QString, panel);

    LevelOnBus bus;
    QVERIFY(bus.startWindow());
    bus.state.params.group(EditorGroup).levels[std::size_t(channel - 1)] = {-35, MuteOn};
    const int from = int(bus.framesSince(0).size());
    for (int round = 0; round < 2; ++round) {
        QVERIFY(bus.open(channel));
        QCOMPARE(bus.window->windowTitle(), caption);
        for (int ch = 1; ch <= ChannelCount; ++ch) {
            QCOMPARE(
                bus.control<QFrame>(qPrintable(QStringLiteral("Panel%1").arg(ch)))->isVisible(),
                ch == channel);
        }
        const QString n = QString::number(channel);
        QCOMPARE(bus.control<QLabel>(qPrintable("XCH" + n))->text(), panel);
        auto* slider = bus.control<QSlider>(qPrintable("fctrackbar" + n));
        QCOMPARE(slider->value(), -35);
        QVERIFY(!slider->isEnabled());
        QCOMPARE(bus.control<NumericBox>(qPrintable("edit" + n))->text(), QString("-3.5 dB"));
        QVERIFY(bus.control<SwitchButton>(qPrintable("SW" + n))->isChecked());
        bus.tick();
        bus.window->accept();
    }
    QCOMPARE(FramesOf(bus.framesSince(from), Cmd::Gain), QStringList());
}

// The keys move the slider by tenths and whole dB; the box follows, aqua; a
// typed value moves the slider. Each change reaches the device on the next
// tick, once.
void TestLevelOnBus::keysAndTypedValues()
{
    LevelOnBus bus;
    QVERIFY(bus.startWindow());
    for (int round = 0; round < 2; ++round) {
        QVERIFY(bus.open(High));
        const int from = int(bus.framesSince(0).size());
        auto* slider = bus.control<QSlider>("fctrackbar2");
        auto* box = bus.control<NumericBox>("edit2");
        QCOMPARE(slider->value(), -20); // a new group's high way starts 2 dB down
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_PageUp);
        QTest::keyClick(slider, Qt::Key_Down);
        QTest::keyClick(slider, Qt::Key_PageDown);
        QCOMPARE(slider->value(), -21);
        QCOMPARE(box->text(), QString("-2.1 dB"));
        QVERIFY(box->isHighlighted());
        bus.tick();
        bus.tick();
        QCOMPARE(FramesOf(bus.framesSince(from), Cmd::Gain), QStringList{"1 020a55"});

        const int typedFrom = int(bus.framesSince(0).size());
        TypeAndEnter(box, "6");
        QCOMPARE(slider->value(), 60);
        QCOMPARE(bus.state.params.group(EditorGroup).levels[1].level, 60);
        bus.tick();
        QCOMPARE(FramesOf(bus.framesSince(typedFrom), Cmd::Gain), QStringList{"1 0600aa"});
        bus.window->accept();
        bus.state.params.group(EditorGroup).levels[1].level = -20;
    }
}

// Mute: -100 dB at once and on the next two ticks, slider and box greyed;
// unmute: the slider's level the same way.
void TestLevelOnBus::muteSwitch()
{
    LevelOnBus bus;
    QVERIFY(bus.startWindow());
    bus.state.params.group(EditorGroup).levels[1].level = -20;
    for (int round = 0; round < 2; ++round) {
        QVERIFY(bus.open(High));
        auto* mute = bus.control<SwitchButton>("SW2");
        int from = int(bus.framesSince(0).size());
        QTest::mouseClick(mute, Qt::LeftButton);
        QVERIFY(!bus.control<QSlider>("fctrackbar2")->isEnabled());
        QVERIFY(!bus.control<NumericBox>("edit2")->isEnabled());
        QCOMPARE(bus.state.params.group(EditorGroup).levels[1].mute, MuteOn);
        QCOMPARE(FramesOf(bus.framesSince(from), Cmd::Gain), QStringList{"1 640055"});
        bus.tick();
        bus.tick();
        bus.tick();
        QCOMPARE(FramesOf(bus.framesSince(from), Cmd::Gain), Times(3, "1 640055"));

        from = int(bus.framesSince(0).size());
        QTest::mouseClick(mute, Qt::LeftButton);
        QVERIFY(bus.control<QSlider>("fctrackbar2")->isEnabled());
        bus.tick();
        bus.tick();
        bus.tick();
        QCOMPARE(FramesOf(bus.framesSince(from), Cmd::Gain), Times(3, "1 020055"));
        bus.window->accept();
    }
}

void TestLevelOnBus::ownTimerSends()
{
    LevelOnBus bus;
    QVERIFY(bus.startWindow());
    for (int round = 1; round <= 2; ++round) {
        QVERIFY(bus.open(High, false));
        const int from = int(bus.framesSince(0).size());
        auto* slider = bus.control<QSlider>("fctrackbar2");
        slider->setFocus();
        QTest::keyClick(slider, Qt::Key_PageUp);
        // From -2 dB: -1 dB, then 0 dB.
        const QString expected = round == 1 ? "1 010055" : "1 0000aa";
        QTRY_VERIFY_WITH_TIMEOUT(FramesOf(bus.framesSince(from), Cmd::Gain).contains(expected),
                                 10000);
        bus.window->accept();
        QVERIFY(!bus.window->sendTimer().isActive());
    }
}

void TestLevelOnBus::chineseTexts()
{
    LevelOnBus bus;
    QVERIFY(bus.startWindow());
    Language language(bus.state.language, *bus.settings);
    for (int round = 0; round < 2; ++round) {
        QVERIFY(bus.open(High));
        language.choose(Chinese);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(bus.window->windowTitle(), QString("高音增益"));
        QCOMPARE(bus.control<QLabel>("XCH1")->text(), QString("输入"));
        QCOMPARE(bus.control<QLabel>("XCH2")->text(), QString("高"));
        QCOMPARE(bus.control<QLabel>("XCH3")->text(), QString("低"));
        QCOMPARE(bus.control<SwitchButton>("SW2")->text(), QString("静音"));
        const auto labels = bus.control<QFrame>("Panel2")->findChildren<QLabel*>();
        QVERIFY(std::any_of(labels.begin(), labels.end(),
                            [](QLabel* label) { return label->text() == "电平"; }));
        QCOMPARE(bus.control<QPushButton>("dxButton1")->text(), QString("确定"));
        QCOMPARE(bus.control<QPushButton>("dxButton2")->text(), QString("帮助"));
        language.choose(English);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(bus.control<SwitchButton>("SW2")->text(), QString("Mute"));
        bus.window->accept();
    }
}

void TestLevelOnBus::helpButton()
{
    LevelOnBus bus;
    QVERIFY(bus.startWindow());
    QVERIFY(bus.open(High));
    QTest::mouseClick(bus.control<QPushButton>("dxButton2"), Qt::LeftButton);
    QCOMPARE(bus.prompts.asked.size(), 1);
    QCOMPARE(bus.prompts.asked[0].text, QString("Can not open sorvane.chm."));
    QVERIFY(bus.window->isVisible());
    bus.window->accept();
}

// A new group's phase byte is 10: the window opens at "0'"; "180'" stores
// 138 and sends it at once and again when the 200 ms repeat comes; "0'" then
// sends 10 the same way.
void TestLevelOnBus::phaseSentTwiceOnItsOwnTimer()
{
    PhaseOnBus bus;
    QVERIFY(bus.startWindow());
    const auto& byte = bus.state.params.group(EditorGroup).limiter[1].phaseAndPostGain;
    for (int round = 0; round < 2; ++round) {
        QVERIFY(bus.open(High));
        QCOMPARE(bus.window->windowTitle(), QString("High Phase"));
        QVERIFY(bus.control<QRadioButton>("RadioButton1")->isChecked());
        QCOMPARE(bus.control<QPushButton>("dxbutton1")->text(), QString("OK"));
        for (const auto& [button, sent] :
             {std::pair{"RadioButton2", "1 8a"}, std::pair{"RadioButton1", "1 0a"}}) {
            const int from = int(bus.framesSince(0).size());
            QTest::mouseClick(bus.control<QRadioButton>(button), Qt::LeftButton);
            QCOMPARE(byte, std::uint8_t(QByteArray::fromHex(QByteArray(sent).mid(2))[0]));
            // The first frame now; the repeat waits for a full 200 ms interval.
            QCOMPARE(bus.window->sendTimer().interval(), 200);
            QVERIFY(bus.window->sendTimer().isActive());
            QCOMPARE(bus.window->editor().pendingSends(), 1);
            QTRY_COMPARE_WITH_TIMEOUT(FramesOf(bus.framesSince(from), Cmd::PostGainPhase),
                                      Times(2, sent), 10000);
            QCOMPARE(bus.window->editor().pendingSends(), 0);
        }
        bus.window->accept();
    }
}

QTEST_MAIN(TestLevelOnBus)
#include "tst_levelonbus.moc"
