// SPDX-License-Identifier: GPL-3.0-or-later
// The delay editor without its window, on an in-process serial line: slider
// steps and what they show, store and send, typed values in the three units,
// loading a stored delay, and what reaches the wire tick by tick.

#include "FakeLinkSession.h"
#include "editors/DelayEditor.h"

#include <QTest>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
constexpr int Group = FakeLinkSession::Group;
constexpr int High = 2;

using Unit = DelayEditor::Unit;

} // namespace

class TestDelayEditor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sliderSteps_data();
    void sliderSteps();
    void typedValues_data();
    void typedValues();
    void loadTakesTheNearestStep_data();
    void loadTakesTheNearestStep();
    void sendsTickByTick_data();
    void sendsTickByTick();
    void changesAreStoredAndMarked();

private:
    void open(int channel);
    QStringList texts() const
    {
        return {editor_->text(Unit::Milliseconds), editor_->text(Unit::Millimetres),
                editor_->text(Unit::Feet)};
    }
    std::uint16_t& stored(int channel, int group = Group)
    {
        return state_->params.group(group).delay[std::size_t(channel - 1)];
    }

    std::unique_ptr<FakeLinkSession> bus_;
    AppState* state_ = nullptr;
    std::unique_ptr<DelayEditor> editor_;
};

void TestDelayEditor::init()
{
    bus_ = std::make_unique<FakeLinkSession>();
    state_ = &bus_->state;
    editor_ = std::make_unique<DelayEditor>(*bus_->session);
}

void TestDelayEditor::cleanup()
{
    editor_.reset();
    bus_.reset();
}

void TestDelayEditor::open(int channel)
{
    editor_->load(Group, channel);
    editor_->setShown(true);
}

void TestDelayEditor::sliderSteps_data()
{
    QTest::addColumn<int>("moved");
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("shown"); // EDIT1, edit2, edit3 after the move
    QTest::addColumn<int>("hundredths");    // kept in the parameter set
    QTest::addColumn<QString>("data");      // whole ms, hundredths

    QTest::newRow("step 1") << 1 << 1 << QStringList{"0.02ms", "7.15mm", "0.02ft"} << 2 << "0002";
    QTest::newRow("step 340") << 340 << 340 << QStringList{"7.08ms", "2429.58mm", "7.98ft"} << 708
                              << "0708";
    // 0.99999998 ms: shown as 1.00, kept as 100 hundredths, not 99.
    QTest::newRow("step 48, just under 1 ms")
        << 48 << 48 << QStringList{"1.00ms", "343.00mm", "1.13ft"} << 100 << "0100";
    // 2.9167 ms: 3 whole and -8 hundredths borrow to 2 and 92.
    QTest::newRow("step 140 borrows")
        << 140 << 140 << QStringList{"2.92ms", "1000.42mm", "3.28ft"} << 292 << "025c";
    // Just under 0.125 ms.
    QTest::newRow("step 6") << 6 << 6 << QStringList{"0.12ms", "42.87mm", "0.14ft"} << 12 << "000c";
    QTest::newRow("beyond the end")
        << 400 << 340 << QStringList{"7.08ms", "2429.58mm", "7.98ft"} << 708 << "0708";
    QTest::newRow("below the start")
        << -5 << 0 << QStringList{"0.00ms", "0.00mm", "0.00ft"} << 0 << "0000";
}

// A move shows the delay in the three units, keeps it as shown and sends it;
// once sent, the boxes show the units in capitals.
void TestDelayEditor::sliderSteps()
{
    QFETCH(int, moved);
    QFETCH(int, step);
    QFETCH(QStringList, shown);
    QFETCH(int, hundredths);
    QFETCH(QString, data);

    stored(High) = 300; // so that every row changes it
    open(High);
    editor_->sliderMoved(moved);
    QCOMPARE(editor_->step(), step);
    QCOMPARE(texts(), shown);
    QCOMPARE(int(stored(High)), hundredths);

    editor_->tick();
    const auto packets = bus_->sent();
    QCOMPARE(packets.size(), 1);
    QCOMPARE(packets[0].device, FakeLinkSession::Device);
    QCOMPARE(packets[0].index, 0);
    QCOMPARE(Describe(packets[0]), QStringLiteral("7 1 ") + data);
    QStringList capitals;
    for (const QString& text : shown)
        capitals << text.chopped(2) + text.right(2).toUpper();
    QCOMPARE(texts(), capitals);
}

void TestDelayEditor::typedValues_data()
{
    QTest::addColumn<int>("unit");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("ms");

    const int ms = int(Unit::Milliseconds);
    const int mm = int(Unit::Millimetres);
    const int ft = int(Unit::Feet);
    // The editor opens at step 10 (0.21 ms).
    QTest::newRow("1000 mm") << mm << "1000" << true << 140 << "2.92ms";
    QTest::newRow("mm with its unit") << mm << "7.15mm" << true << 1 << "0.02ms";
    QTest::newRow("ms") << ms << "2.92" << true << 140 << "2.92ms";
    QTest::newRow("ms as the box shows it after a send")
        << ms << " 7.08MS " << true << 340 << "7.08ms";
    QTest::newRow("a decimal comma") << ms << "1,5" << true << 72 << "1.50ms";
    QTest::newRow("feet") << ft << "3.28ft" << true << 140 << "2.92ms";
    QTest::newRow("one foot") << ft << "1" << true << 43 << "0.90ms";
    QTest::newRow("beyond the slider") << mm << "5000" << true << 340 << "7.08ms";
    QTest::newRow("far beyond it") << ms << "99999999999999999999" << true << 340 << "7.08ms";
    QTest::newRow("negative") << ms << "-1" << true << 0 << "0.00ms";
    QTest::newRow("the current step again") << ms << "0.21" << true << 10 << "0.21ms";
    QTest::newRow("garbage") << ms << "abc" << false << 10 << "0.21ms";
    QTest::newRow("empty") << mm << "" << false << 10 << "0.21ms";
    QTest::newRow("another box's unit") << ms << "2mm" << false << 10 << "0.21ms";
    QTest::newRow("not a number") << ft << "nan" << false << 10 << "0.21ms";
    QTest::newRow("infinity") << ms << "inf" << false << 10 << "0.21ms";
}

// A typed value moves the slider to the nearest step, which is then stored
// and sent like a move; text that is no number changes nothing.
void TestDelayEditor::typedValues()
{
    QFETCH(int, unit);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, step);
    QFETCH(QString, ms);

    stored(High) = 21;
    open(High);
    QCOMPARE(editor_->typed(Unit(unit), text), accepted);
    QCOMPARE(editor_->step(), step);
    QCOMPARE(editor_->text(Unit::Milliseconds), ms);
    QCOMPARE(editor_->pendingSends(), accepted ? 2 : 0);
    QCOMPARE(state_->unsavedChanges, accepted ? FlagOn : 0);
    if (!accepted)
        QCOMPARE(int(stored(High)), 21);
}

void TestDelayEditor::loadTakesTheNearestStep_data()
{
    QTest::addColumn<int>("hundredths");
    QTest::addColumn<int>("step");
    QTest::addColumn<QStringList>("shown");

    QTest::newRow("0.21 ms") << 21 << 10 << QStringList{"0.21ms", "71.46mm", "0.23ft"};
    QTest::newRow("0.22 ms") << 22 << 11 << QStringList{"0.23ms", "78.60mm", "0.26ft"};
    QTest::newRow("1 ms") << 100 << 48 << QStringList{"1.00ms", "343.00mm", "1.13ft"};
    QTest::newRow("nothing") << 0 << 0 << QStringList{"0.00ms", "0.00mm", "0.00ft"};
    QTest::newRow("the slider's end") << 708 << 340 << QStringList{"7.08ms", "2429.58mm", "7.98ft"};
    QTest::newRow("more than the slider holds")
        << 65535 << 340 << QStringList{"7.08ms", "2429.58mm", "7.98ft"};
}

// Loading shows the stored delay at the nearest step without storing it back.
void TestDelayEditor::loadTakesTheNearestStep()
{
    QFETCH(int, hundredths);
    QFETCH(int, step);
    QFETCH(QStringList, shown);

    stored(3) = std::uint16_t(hundredths);
    editor_->load(Group, 3);
    QCOMPARE(editor_->step(), step);
    QCOMPARE(texts(), shown);
    QCOMPARE(int(stored(3)), hundredths);
    QCOMPARE(editor_->pendingSends(), 0);
    QCOMPARE(state_->unsavedChanges, 0);
}

// A script of steps separated by spaces:
//   M<n>     the slider moved to step n;  T<n>  <n> typed in the millimetre box
//   H+ / H-  a mouse button or key held on the slider / let go
//   L<c>     channel c loaded;  c  pending sends dropped (the window shows)
//   s- / s+  the window hidden / shown;  m- / m+  the link muted / not
//   t        one 350 ms tick;  f  flushed as the window closes
// The result lists what t and f put on the wire, "-" for nothing, separated by
// "|"; frames as "command type data".
void TestDelayEditor::sendsTickByTick_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("wire");

    // Step 10 is 0.21 ms, 48 is 1.00 ms, 140 is 2.92 ms.
    QTest::newRow("loading sends nothing") << "L2 t t L3 t"
                                           << "-|-|-";
    QTest::newRow("a move is sent on the next two ticks") << "M10 t t t"
                                                          << "7 1 0015|7 1 0015|-";
    QTest::newRow("the latest step goes out") << "M10 M48 t t"
                                              << "7 1 0100|7 1 0100";
    QTest::newRow("held: on every tick") << "H+ M48 t t t t H- t"
                                         << "7 1 0100|7 1 0100|7 1 0100|7 1 0100|-";
    QTest::newRow("held without a move sends what it holds") << "H+ t H- t"
                                                             << "7 1 0000|-";
    QTest::newRow("let go: the last move still twice") << "H+ M48 H- t t t"
                                                       << "7 1 0100|7 1 0100|-";
    QTest::newRow("a typed value twice") << "T1000 t t t"
                                         << "7 1 025c|7 1 025c|-";
    QTest::newRow("channel 3 is type 2") << "L3 M10 t"
                                         << "7 2 0015";
    QTest::newRow("loading another channel drops what is pending") << "M10 L3 t"
                                                                   << "-";
    QTest::newRow("a hidden window ignores moves") << "s- M10 T1000 t"
                                                   << "-";
    QTest::newRow("showing drops what is pending") << "M10 H+ c t"
                                                   << "-";
    QTest::newRow("closing sends what is pending once") << "M10 f t"
                                                        << "7 1 0015|-";
    QTest::newRow("closing while held") << "H+ f t"
                                        << "7 1 0000|-";
    QTest::newRow("muted on the first tick, sent on the second") << "m- M10 t m+ t t"
                                                                 << "-|7 1 0015|-";
}

void TestDelayEditor::sendsTickByTick()
{
    QFETCH(QString, steps);
    QFETCH(QString, wire);

    open(High);
    QStringList results;
    const auto record = [this, &results] {
        QStringList frames;
        for (const WirePacket& packet : bus_->sent())
            frames << Describe(packet);
        results << (frames.isEmpty() ? QStringLiteral("-") : frames.join(','));
    };
    std::unique_ptr<LinkMode::MuteScope> mute; // from 'm-' to 'm+'
    for (const QString& step : steps.split(' ')) {
        const QChar op = step[0];
        const QString arg = step.mid(1);
        if (op == 'M') {
            editor_->sliderMoved(arg.toInt());
        } else if (op == 'T') {
            editor_->typed(Unit::Millimetres, arg);
        } else if (op == 'H') {
            editor_->setHeld(arg == "+");
        } else if (op == 'L') {
            editor_->load(Group, arg.toInt());
        } else if (op == 'c') {
            editor_->clearPending();
        } else if (op == 's') {
            editor_->setShown(arg == "+");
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
        }
    }
    QCOMPARE(results.join('|'), wire);
}

// Every change is in the parameter set at once and marks the unsaved changes,
// whether or not it can be sent; nothing else is touched.
void TestDelayEditor::changesAreStoredAndMarked()
{
    const LinkMode::MuteScope mute(state_->mode);
    open(3);
    editor_->sliderMoved(48);
    QCOMPARE(int(stored(3)), 100);
    QCOMPARE(state_->unsavedChanges, FlagOn);

    state_->unsavedChanges = 0;
    QVERIFY(editor_->typed(Unit::Feet, "1"));
    QCOMPARE(int(stored(3)), 90);
    QCOMPARE(state_->unsavedChanges, FlagOn);

    GroupParams expected = DefaultGroupParams();
    expected.delay[2] = 90;
    QVERIFY(state_->params.group(Group) == expected);
    QVERIFY(state_->params.group(2) == DefaultGroupParams());
    editor_->tick();
    QVERIFY(bus_->sent().isEmpty());
}

QTEST_MAIN(TestDelayEditor)
#include "tst_delayeditor.moc"
