// SPDX-License-Identifier: GPL-3.0-or-later
// The limiter editor without its window, on an in-process serial line: how
// stored values open (odd ones included), what each control stores, the
// transfer curve, and what reaches the wire tick by tick.

#include "FakeLinkSession.h"
#include "editors/LimiterEditor.h"

#include <QTest>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
constexpr int Group = FakeLinkSession::Group;
constexpr int Device = FakeLinkSession::Device;

using Control = LimiterEditor::Control;

// The controls by the letters the scripts use.
Control ControlOf(QChar letter)
{
    switch (letter.unicode()) {
    case 'T':
        return Control::Threshold;
    case 'H':
        return Control::Hold;
    case 'A':
        return Control::Attack;
    case 'D':
        return Control::Decay;
    default:
        return Control::PostGain;
    }
}

QList<int> Positions(const LimiterEditor& editor)
{
    QList<int> positions;
    for (int c = 0; c < LimiterEditor::ControlCount; ++c)
        positions << editor.position(Control(c));
    return positions;
}

QList<int> BoxValues(const LimiterEditor& editor)
{
    QList<int> values;
    for (int c = 0; c < LimiterEditor::ControlCount; ++c)
        values << editor.boxValue(Control(c));
    return values;
}
} // namespace

class TestLimiterEditor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void opensAsStored_data();
    void opensAsStored();
    void sendsTickByTick_data();
    void sendsTickByTick();
    void commandBytes();
    void eachEditStoresItsOwnField();
    void typedValues_data();
    void typedValues();
    void curveFollowsSwitchAndThreshold();
    void boxHighlightedWhileMoving();

private:
    Limiter& stored(int channel)
    {
        return state_->params.group(Group).limiter[std::size_t(channel - 1)];
    }
    QList<WirePacket> sent() { return bus_->sent(); }

    std::unique_ptr<FakeLinkSession> bus_;
    AppState* state_ = nullptr;
    std::unique_ptr<LimiterEditor> editor_;
};

void TestLimiterEditor::init()
{
    bus_ = std::make_unique<FakeLinkSession>();
    state_ = &bus_->state;
    editor_ = std::make_unique<LimiterEditor>(*bus_->session);
}

void TestLimiterEditor::cleanup()
{
    editor_.reset();
    bus_.reset();
}

void TestLimiterEditor::opensAsStored_data()
{
    QTest::addColumn<int>("threshold");
    QTest::addColumn<QList<int>>("others"); // stored hold, attack, decay, phase and post-gain byte
    QTest::addColumn<bool>("on");
    QTest::addColumn<QList<int>>("positions"); // threshold, hold, attack, decay, post gain
    QTest::addColumn<QList<int>>("boxes");
    QTest::addColumn<double>("knee");

    const QList<int> fresh{10, 100, 100, 10};
    QTest::newRow("a new group: off") << 100 << fresh << false << QList<int>{0, 10, 100, 100, 10}
                                      << QList<int>{-60, 10, 100, 100, 0} << 10.0;
    QTest::newRow("step 63: +3 dB") << 63 << fresh << true << QList<int>{63, 10, 100, 100, 10}
                                    << QList<int>{3, 10, 100, 100, 0} << 3.0;
    QTest::newRow("step 0: -60 dB") << 0 << fresh << true << QList<int>{0, 10, 100, 100, 10}
                                    << QList<int>{-60, 10, 100, 100, 0} << -60.0;
    QTest::newRow("step 64 is on, shown at the slider's end")
        << 64 << fresh << true << QList<int>{63, 10, 100, 100, 10} << QList<int>{3, 10, 100, 100, 0}
        << 3.0;
    QTest::newRow("step 65 is off") << 65 << fresh << false << QList<int>{0, 10, 100, 100, 10}
                                    << QList<int>{-60, 10, 100, 100, 0} << 10.0;
    QTest::newRow("step 255 is off") << 255 << fresh << false << QList<int>{0, 10, 100, 100, 10}
                                     << QList<int>{-60, 10, 100, 100, 0} << 10.0;
    QTest::newRow("the lowest values")
        << 30 << QList<int>{0, 10, 10, 0x80} << true << QList<int>{30, 0, 10, 10, 0}
        << QList<int>{-30, 0, 10, 10, -10} << -30.0;
    QTest::newRow("the highest values")
        << 30 << QList<int>{100, 1000, 1000, 25} << true << QList<int>{30, 100, 1000, 1000, 25}
        << QList<int>{-30, 100, 1000, 1000, 15} << -30.0;
    QTest::newRow("odd values shown at the nearest ends")
        << 30 << QList<int>{65535, 0, 40000, 0xFF} << true << QList<int>{30, 100, 10, 1000, 25}
        << QList<int>{-30, 100, 10, 1000, 15} << -30.0;
    QTest::newRow("negative times")
        << 30 << QList<int>{-5, -100, -1, 0} << true << QList<int>{30, 0, 10, 10, 0}
        << QList<int>{-30, 0, 10, 10, -10} << -30.0;
}

// Loading shows the stored values within the sliders' ranges, sends nothing,
// marks nothing and leaves the stored values as they are, odd ones included.
void TestLimiterEditor::opensAsStored()
{
    QFETCH(int, threshold);
    QFETCH(QList<int>, others);
    QFETCH(bool, on);
    QFETCH(QList<int>, positions);
    QFETCH(QList<int>, boxes);
    QFETCH(double, knee);

    for (const int channel : {2, 3}) {
        Limiter& limiter = stored(channel);
        limiter = {std::uint8_t(threshold), others[0], others[1], others[2],
                   std::uint8_t(others[3])};
        const Limiter before = limiter;
        editor_->load(Group, channel);

        QCOMPARE(editor_->channel(), channel);
        QCOMPARE(editor_->isOn(), on);
        QCOMPARE(editor_->isEnabled(Control::Threshold), on);
        QVERIFY(editor_->isEnabled(Control::Hold));
        QCOMPARE(Positions(*editor_), positions);
        QCOMPARE(BoxValues(*editor_), boxes);
        QCOMPARE(editor_->curvePoints(), (QList<QPointF>{{-70, -70}, {knee, knee}, {10, knee}}));
        for (int c = 0; c < LimiterEditor::ControlCount; ++c)
            QCOMPARE(editor_->pendingSends(Control(c)), 0);
        for (int tick = 0; tick < 3; ++tick)
            editor_->tick();
        editor_->flushPending();
        QVERIFY(sent().isEmpty());
        QVERIFY(stored(channel) == before);
        QCOMPARE(state_->unsavedChanges, 0);
    }
}

// A script of steps separated by spaces:
//   S+ S-           the switch turned on / off
//   T<n> H<n> A<n> D<n> P<n>   the threshold, hold, attack, decay or post-gain
//                   slider moved to position n
//   rT rH ...       the mouse or key let go of that slider
//   =T<v> =H<v> ... a value typed into that control's box ("nan", "inf" too)
//   m- / m+         the link muted / not
//   t               one 350 ms tick;  f  flushed as the window closes
// The result lists what S, t and f put on the wire, "-" for nothing,
// separated by "|"; frames as "command type data", separated by ",".
// Every channel starts with its polarity inverted and a post gain of 0 dB.
void TestLimiterEditor::sendsTickByTick_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("threshold"); // stored step
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("wire");

    QTest::newRow("nothing on load") << 2 << 30 << "t t t f"
                                     << "-|-|-|-";
    QTest::newRow("switching off: 100 at once and on the next two ticks")
        << 2 << 30 << "S- t t t"
        << "9 1 64|9 1 64|9 1 64|-";
    QTest::newRow("switching on: the slider's step at once and on the next two ticks")
        << 2 << 100 << "S+ t t t"
        << "9 1 00|9 1 00|9 1 00|-";
    QTest::newRow("switching on after a change keeps the threshold")
        << 2 << 30 << "S- t t t S+ t"
        << "9 1 64|9 1 64|9 1 64|-|9 1 1e|9 1 1e";
    QTest::newRow("hold 10 to 11, released: hold only, on two ticks") << 2 << 30 << "H11 rH t t t"
                                                                      << "11 1 000b|11 1 000b|-";
    QTest::newRow("a move alone goes on the next tick") << 2 << 30 << "H11 t t"
                                                        << "11 1 000b|-";
    QTest::newRow("a release after no move sends nothing") << 2 << 30 << "rH t"
                                                           << "-";
    QTest::newRow("a move to where the slider is sends nothing") << 2 << 30 << "H10 rH t"
                                                                 << "-";
    QTest::newRow("the latest position goes out") << 2 << 30 << "H20 H30 H31 t t"
                                                  << "11 1 001f|-";
    QTest::newRow("one tick serves threshold, hold, attack, decay, post gain")
        << 2 << 30 << "P0 D300 A1000 H50 T63 t"
        << "9 1 3f,11 1 0032,10 1 03e8,12 1 012c,8 1 80";
    QTest::newRow("post gain keeps the polarity bit") << 2 << 30 << "P25 t"
                                                      << "8 1 99";
    QTest::newRow("the threshold slider is dead while off") << 2 << 100 << "T30 rT t"
                                                            << "-";
    QTest::newRow("typed values go on the next tick") << 2 << 30 << "=H12 t t"
                                                      << "11 1 000c|-";
    QTest::newRow("a typed post gain of -10") << 2 << 30 << "=P-10 t"
                                              << "8 1 80";
    QTest::newRow("garbage typed sends nothing") << 2 << 30 << "=Hnan =Ainf =T-inf t"
                                                 << "-";
    QTest::newRow("the threshold typed while off sends nothing") << 2 << 100 << "=T-30 t"
                                                                 << "-";
    QTest::newRow("the low output is type 2") << 3 << 30 << "S- H11 t t"
                                              << "9 2 64|9 2 64,11 2 000b|9 2 64";
    QTest::newRow("closing sends what is pending once") << 2 << 30 << "H11 rH D20 f t"
                                                        << "11 1 000b,12 1 0014|-";
    QTest::newRow("nothing goes out while the link is muted") << 2 << 30 << "m- S- H11 t m+ t t"
                                                              << "-|-|9 1 64|-";
}

void TestLimiterEditor::sendsTickByTick()
{
    QFETCH(int, channel);
    QFETCH(int, threshold);
    QFETCH(QString, steps);
    QFETCH(QString, wire);

    stored(channel).thresholdStep = std::uint8_t(threshold);
    stored(channel).phaseAndPostGain = PolarityBit | 10;
    editor_->load(Group, channel);
    QStringList results;
    const auto record = [this, &results] {
        QStringList frames;
        for (const WirePacket& packet : sent())
            frames << Describe(packet);
        results << (frames.isEmpty() ? QStringLiteral("-") : frames.join(','));
    };
    std::unique_ptr<LinkMode::MuteScope> mute; // from 'm-' to 'm+'
    for (const QString& step : steps.split(' ')) {
        const QChar op = step[0];
        const QString arg = step.mid(1);
        if (op == 'S') {
            editor_->switchToggled(arg == "+");
            record();
        } else if (op == 'r') {
            editor_->sliderReleased(ControlOf(arg[0]));
        } else if (op == '=') {
            const QString text = arg.mid(1);
            const double value = text == "nan"    ? qQNaN()
                                 : text == "inf"  ? qInf()
                                 : text == "-inf" ? -qInf()
                                                  : text.toDouble();
            editor_->valueTyped(ControlOf(arg[0]), value);
        } else if (op == 'm') {
            if (arg == "-")
                mute = std::make_unique<LinkMode::MuteScope>(state_->mode);
            else
                mute.reset();
        } else if (op == 't') {
            editor_->tick();
            record();
        } else if (op == 'f') {
            editor_->flushPending();
            record();
        } else {
            editor_->sliderMoved(ControlOf(op), arg.toInt());
        }
    }
    QCOMPARE(results.join('|'), wire);
}

// The whole packet of one send: the group's member, the group's ID range,
// index 0, the channel in Type, and 16-bit values high byte first.
void TestLimiterEditor::commandBytes()
{
    editor_->load(Group, 3);
    editor_->sliderMoved(Control::Attack, 1000);
    editor_->tick();
    const auto packets = sent();
    QCOMPARE(packets.size(), 1);
    const WirePacket& p = packets[0];
    QCOMPARE(p.device, Device);
    QCOMPARE(p.sub1, 1);
    QCOMPARE(p.sub2, 32);
    QCOMPARE(p.command, 10);
    QCOMPARE(p.index, 0);
    QCOMPARE(p.type, 2);
    QCOMPARE(p.data, QByteArray::fromHex("03e8"));
}

// Every change is in the parameter set at once and marks the unsaved changes,
// sent or not; only the changed value is written, so odd stored values
// elsewhere stay until they are changed themselves.
void TestLimiterEditor::eachEditStoresItsOwnField()
{
    const LinkMode::MuteScope mute(state_->mode);
    stored(2) = {64, 65535, 5, 40000, std::uint8_t(PolarityBit | 100)};
    editor_->load(Group, 2);

    editor_->sliderMoved(Control::Decay, 500);
    QVERIFY(stored(2) == (Limiter{64, 65535, 5, 500, std::uint8_t(PolarityBit | 100)}));
    QCOMPARE(state_->unsavedChanges, FlagOn);

    state_->unsavedChanges = 0;
    QVERIFY(editor_->valueTyped(Control::PostGain, -10.0));
    QCOMPARE(editor_->position(Control::PostGain), 0);
    QCOMPARE(stored(2).phaseAndPostGain, PolarityBit); // bits 0..6 = 0, polarity kept
    QCOMPARE(state_->unsavedChanges, FlagOn);

    editor_->switchToggled(false);
    QCOMPARE(stored(2).thresholdStep, LimiterOff);
    QVERIFY(!editor_->isEnabled(Control::Threshold));
    editor_->switchToggled(true);
    QCOMPARE(int(stored(2).thresholdStep), 63); // where the slider was shown
    editor_->sliderMoved(Control::Threshold, 10);
    QCOMPARE(int(stored(2).thresholdStep), 10);
    editor_->sliderMoved(Control::Hold, 0);
    editor_->sliderMoved(Control::Attack, 10); // where it is shown: no change
    QCOMPARE(stored(2).attack, 5);
    QVERIFY(editor_->valueTyped(Control::Attack, 10.0));
    QVERIFY(stored(2) == (Limiter{10, 0, 10, 500, PolarityBit}));

    // The other groups and channels are left alone.
    QVERIFY(state_->params.group(2) == DefaultGroupParams());
    QVERIFY(stored(3) == DefaultGroupParams().limiter[2]);
    QVERIFY(stored(1) == DefaultGroupParams().limiter[0]);
}

void TestLimiterEditor::typedValues_data()
{
    QTest::addColumn<int>("control");
    QTest::addColumn<double>("typed");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("position");

    const int threshold = int(Control::Threshold);
    const int postGain = int(Control::PostGain);
    QTest::newRow("threshold -30 dB") << threshold << -30.0 << true << 30;
    QTest::newRow("threshold rounds down") << threshold << -30.5 << true << 29;
    QTest::newRow("threshold above +3 dB") << threshold << 8.0 << true << 63;
    QTest::newRow("threshold below -60 dB") << threshold << -100.0 << true << 0;
    QTest::newRow("hold rounds down") << int(Control::Hold) << 20.9 << true << 20;
    QTest::newRow("hold beyond 100 ms") << int(Control::Hold) << 250.0 << true << 100;
    QTest::newRow("attack below 10") << int(Control::Attack) << 3.0 << true << 10;
    QTest::newRow("decay far beyond") << int(Control::Decay) << 1e300 << true << 1000;
    QTest::newRow("post gain -10 dB") << postGain << -10.0 << true << 0;
    QTest::newRow("post gain +15 dB") << postGain << 15.0 << true << 25;
    QTest::newRow("post gain -0.5 dB rounds down") << postGain << -0.5 << true << 9;
    QTest::newRow("post gain far below") << postGain << -1e300 << true << 0;
    QTest::newRow("not a number") << int(Control::Hold) << qQNaN() << false << 10;
    QTest::newRow("infinite") << postGain << qInf() << false << 10;
}

// A typed value moves the slider, is stored and goes out on the next tick;
// a refused one changes nothing at all.
void TestLimiterEditor::typedValues()
{
    QFETCH(int, control);
    QFETCH(double, typed);
    QFETCH(bool, accepted);
    QFETCH(int, position);

    stored(2).thresholdStep = 45;
    editor_->load(Group, 2);
    const Limiter before = stored(2);
    const Control c = Control(control);
    QCOMPARE(editor_->valueTyped(c, typed), accepted);
    QCOMPARE(editor_->position(c), position);
    QCOMPARE(editor_->pendingSends(c), accepted ? 1 : 0);
    QCOMPARE(state_->unsavedChanges, accepted ? FlagOn : 0);
    if (!accepted)
        QVERIFY(stored(2) == before);
}

void TestLimiterEditor::curveFollowsSwitchAndThreshold()
{
    const auto knee = [this] { return editor_->curvePoints().at(1).y(); };
    editor_->load(Group, 2); // off
    QCOMPARE(knee(), 10.0);
    editor_->sliderMoved(Control::Threshold, 40);
    QCOMPARE(knee(), 10.0); // the slider is dead while off
    editor_->switchToggled(true);
    QCOMPARE(knee(), -60.0);
    editor_->sliderMoved(Control::Threshold, 40);
    QCOMPARE(editor_->curvePoints(), (QList<QPointF>{{-70, -70}, {-20, -20}, {10, -20}}));
    editor_->switchToggled(false);
    QCOMPARE(knee(), 10.0);
    QCOMPARE(editor_->boxValue(Control::Threshold), -20); // kept for switching on again
}

void TestLimiterEditor::boxHighlightedWhileMoving()
{
    stored(2).thresholdStep = 30;
    editor_->load(Group, 2);
    editor_->sliderMoved(Control::Hold, 40);
    editor_->sliderMoved(Control::Threshold, 40);
    QVERIFY(editor_->isMoving(Control::Hold));
    QVERIFY(editor_->isMoving(Control::Threshold));
    editor_->sliderReleased(Control::Hold);
    QVERIFY(!editor_->isMoving(Control::Hold));
    QCOMPARE(editor_->pendingSends(Control::Hold), 2);
    editor_->switchToggled(false); // the threshold slider stops with it
    QVERIFY(!editor_->isMoving(Control::Threshold));

    editor_->sliderMoved(Control::Decay, 40);
    editor_->load(Group, 2);
    QVERIFY(!editor_->isMoving(Control::Decay));
}

QTEST_GUILESS_MAIN(TestLimiterEditor)
#include "tst_limitereditor.moc"
