// SPDX-License-Identifier: GPL-3.0-or-later
// The level and phase editors without their windows, on an in-process serial
// line: the level codes, the mute, the pacing tick by tick, and the polarity
// byte sent twice.

#include "FakeLinkSession.h"
#include "editors/LevelEditor.h"
#include "editors/PhaseEditor.h"
#include "link/CommandPacket.h"

#include <QTest>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
constexpr int Group = FakeLinkSession::Group;
constexpr int High = 2;

QString Describe(const QList<WirePacket>& packets)
{
    QStringList described;
    for (const WirePacket& packet : packets)
        described << sorvane::test::Describe(packet);
    return described.join(QLatin1Char('|'));
}
} // namespace

class TestLevelEditor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sendsStepByStep_data();
    void sendsStepByStep();
    void changesAreStored();
    void loadingSendsNothingAndKeepsOddValues();
    void phaseIsSentTwiceAndKeepsPostGain();

private:
    ChannelLevel& stored(int channel)
    {
        return state_->params.group(Group).levels[std::size_t(channel - 1)];
    }

    std::unique_ptr<FakeLinkSession> bus_;
    AppState* state_ = nullptr;
};

void TestLevelEditor::init()
{
    bus_ = std::make_unique<FakeLinkSession>();
    state_ = &bus_->state;
}

void TestLevelEditor::cleanup()
{
    bus_.reset();
}

void TestLevelEditor::sendsStepByStep_data()
{
    // One step per word, on the "High" channel: "m<tenths>" the slider moved,
    // "y<dB>" a value typed, "M1" / "M0" mute on / off, "h" the slider taken
    // hold of, "t" a tick, "c" pending sends cleared (the window hides). After
    // each step: the frames it put on the line, "command type data".
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("frames");

    QTest::newRow("-2.0 dB on the next tick only")
        << "m-20 t t" << QStringList{"", "1 1 020055", ""};
    QTest::newRow("0 dB and +6 dB")
        << "y0 t y6 t" << QStringList{"", "1 1 0000aa", "", "1 1 0600aa"};
    QTest::newRow("typed values round to tenths and stop at the ends")
        << "y-12.34 t y9 t y-75 t"
        << QStringList{"", "1 1 0c1e55", "", "1 1 0600aa", "", "1 1 3c0055"};
    QTest::newRow("mute at once and on the next two ticks")
        << "M1 t t t" << QStringList{"1 1 640055", "1 1 640055", "1 1 640055", ""};
    QTest::newRow("unmute sends the slider's level")
        << "m-20 t M1 t t M0 t t t" << QStringList{"",           "1 1 020055", "1 1 640055",
                                                   "1 1 640055", "1 1 640055", "1 1 020055",
                                                   "1 1 020055", "1 1 020055", ""};
    QTest::newRow("typing while muted changes nothing")
        << "M1 t t y-5 t" << QStringList{"1 1 640055", "1 1 640055", "1 1 640055", "", ""};
    QTest::newRow("a slider taken hold of is sent on every tick until cleared")
        << "h m-10 t t t c t"
        << QStringList{"", "", "1 1 010055", "1 1 010055", "1 1 010055", "", ""};
}

void TestLevelEditor::sendsStepByStep()
{
    QFETCH(QString, script);
    QFETCH(QStringList, frames);

    LevelEditor editor(*bus_->session);
    editor.load(Group, High);
    const QStringList steps = script.split(QLatin1Char(' '));
    QCOMPARE(steps.size(), frames.size());
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const QString& step = steps[i];
        const QString argument = step.mid(1);
        switch (step[0].toLatin1()) {
        case 'm':
            editor.sliderMoved(High, argument.toInt());
            break;
        case 'y':
            editor.valueTyped(High, argument.toDouble());
            break;
        case 'M':
            editor.setMuted(High, argument == QLatin1String("1"));
            break;
        case 'h':
            editor.sliderTaken(High);
            break;
        case 't':
            editor.tick();
            break;
        case 'c':
            editor.clearPending();
            break;
        }
        QVERIFY2(Describe(bus_->sent()) == frames[i],
                 qPrintable(QStringLiteral("after step %1 (%2)").arg(i + 1).arg(step)));
    }
}

void TestLevelEditor::changesAreStored()
{
    LevelEditor editor(*bus_->session);
    editor.load(Group, High);
    editor.sliderMoved(High, -123);
    QCOMPARE(stored(High).level, -123);
    QCOMPARE(state_->unsavedChanges, FlagOn);
    editor.setMuted(High, true);
    QCOMPARE(stored(High).mute, MuteOn);
    QCOMPARE(stored(High).level, -123); // muting keeps the level
    editor.setMuted(High, false);
    QCOMPARE(stored(High).mute, std::uint8_t(0));
    QCOMPARE(stored(1), ChannelLevel{}); // other channels untouched
}

// A stored level beyond the slider (a file may hold one) is shown at the
// slider's end but stays in the set until the person changes it. Loading,
// twice in a row, puts nothing on the line.
void TestLevelEditor::loadingSendsNothingAndKeepsOddValues()
{
    stored(High) = {250, MuteOn};
    LevelEditor editor(*bus_->session);
    for (int round = 0; round < 2; ++round) {
        editor.load(Group, High);
        QCOMPARE(editor.position(High), LevelEditor::MaximumTenths);
        QVERIFY(editor.isMuted(High));
        QCOMPARE(editor.sentDecibels(High), -100.0);
        QCOMPARE(stored(High).level, 250);
        editor.tick();
        QCOMPARE(Describe(bus_->sent()), QString());
    }
}

// A new group's phase byte is 10 (0 dB post gain, not inverted): "180'"
// stores 138 and sends it now and on the next tick; "0'" clears only bit 7.
void TestLevelEditor::phaseIsSentTwiceAndKeepsPostGain()
{
    auto& byte = state_->params.group(Group).limiter[std::size_t(High - 1)].phaseAndPostGain;
    QCOMPARE(byte, std::uint8_t(10));
    PhaseEditor editor(*bus_->session);
    for (int round = 0; round < 2; ++round) {
        editor.load(Group, High);
        QVERIFY(!editor.isInverted());
        QCOMPARE(Describe(bus_->sent()), QString());

        editor.choose(true);
        QCOMPARE(byte, std::uint8_t(138));
        QVERIFY(editor.isInverted());
        QCOMPARE(Describe(bus_->sent()), QStringLiteral("8 1 8a"));
        editor.tick();
        QCOMPARE(Describe(bus_->sent()), QStringLiteral("8 1 8a"));
        editor.tick();
        QCOMPARE(Describe(bus_->sent()), QString());

        editor.choose(false);
        QCOMPARE(byte, std::uint8_t(10));
        editor.tick();
        QCOMPARE(Describe(bus_->sent()), QStringLiteral("8 1 0a|8 1 0a"));
    }
}

QTEST_GUILESS_MAIN(TestLevelEditor)
#include "tst_leveleditor.moc"
