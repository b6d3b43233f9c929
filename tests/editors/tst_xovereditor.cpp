// SPDX-License-Identifier: GPL-3.0-or-later
// The crossover editor without its window, on an in-process serial line: the
// channel profiles, the coupled sliders of channel 3, typed corners, the slope
// spin, and what reaches the wire tick by tick.

#include "FakeLinkSession.h"
#include "editors/XoverEditor.h"
#include "model/FrequencyTables.h"
#include "model/FrequencyText.h"

#include <QTest>
#include <algorithm>
#include <cmath>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// Both come from the fake session: Group selects the stored parameters the editor loads, and
// Device is checked on the packets.
constexpr int Group = FakeLinkSession::Group;
constexpr int Device = FakeLinkSession::Device;

using Side = XoverEditor::Side;

// Where the table holds exactly this frequency.
int PositionOf(double hz)
{
    // Only an exact match counts, so every value the rows pass must be an entry of XoverFreqTable.
    // A value not in the table would give the table size as a position.
    const auto found = std::find(XoverFreqTable.begin(), XoverFreqTable.end(), hz);
    return static_cast<int>(found - XoverFreqTable.begin());
}

} // namespace

// init builds a fresh session and editor for every test, so stored parameters, pending sends and
// redraw counts never carry from one test to the next.
class TestXoverEditor : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void channelProfiles_data();
    void channelProfiles();
    void channelTwoStopsAtOneKilohertz();
    void slopeSpinStops_data();
    void slopeSpinStops();
    void channelThreeCoupling_data();
    void channelThreeCoupling();
    void typedFrequency_data();
    void typedFrequency();
    void highPassCommandBytes();
    void sendsTickByTick_data();
    void sendsTickByTick();
    void changesAreStoredAndMarked();
    void redrawsFollowChanges();
    void curveShowsTheFilters();

private:
    // load followed by setShown(true). A hidden editor ignores slider moves, so every test opens
    // through here.
    void open(int channel);
    QList<WirePacket> sent() { return bus_->sent(); }
    void moves(const QString& script);
    // Channels are numbered from 1 while the crossover array starts at 0.
    const Crossover& stored(int channel) const
    {
        return state_->params.group(Group).crossover[std::size_t(channel - 1)];
    }

    std::unique_ptr<FakeLinkSession> bus_;
    // Points into bus_, so it is valid only while bus_ lives.
    AppState* state_ = nullptr;
    std::unique_ptr<XoverEditor> editor_;
};

void TestXoverEditor::init()
{
    bus_ = std::make_unique<FakeLinkSession>();
    state_ = &bus_->state;
    editor_ = std::make_unique<XoverEditor>(*bus_->session);
}

void TestXoverEditor::cleanup()
{
    // The editor is built on the session, so it is destroyed first.
    editor_.reset();
    bus_.reset();
}

void TestXoverEditor::open(int channel)
{
    editor_->load(Group, channel);
    editor_->setShown(true);
}

// "H<n>" / "L<n>": the high-pass / low-pass slider moved to position n.
void TestXoverEditor::moves(const QString& script)
{
    // SkipEmptyParts makes an empty script, as in the typedFrequency rows, move nothing.
    for (const QString& step : script.split(' ', Qt::SkipEmptyParts)) {
        const Side side = step[0] == 'H' ? Side::HighPass : Side::LowPass;
        editor_->sliderMoved(side, step.mid(1).toInt());
    }
}

// Profile columns are minimum, maximum, position, slope minimum and slope maximum. Channel 1 shows
// only a high-pass over 0 to 382 with slopes 0 to 10. Channel 2's high-pass starts at 238. On
// channel 3 the high-pass maximum equals the low-pass position (268) and the low-pass minimum
// equals the high-pass position (105).
void TestXoverEditor::channelProfiles_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("lowPass");
    QTest::addColumn<QList<int>>("highPass"); // min, max, position, slope min, slope max
    QTest::addColumn<QList<int>>("lowPassRange");
    QTest::addColumn<QStringList>("texts"); // edit1, Label3, Label4, edit2, Label5, Label6

    // A new group's settings: channel 1 high-pass 75.8 Hz "12dB Butterworth",
    // channel 2 1780 Hz, channel 3 75.8 Hz .. 1780 Hz.
    QTest::newRow("input") << 1 << false << QList<int>{0, 382, 105, 0, 10}
                           << QList<int>{65, 394, 394, 1, 14}
                           << QStringList{"75.8Hz",  "10Hz",   "16KHz",
                                          "20.2KHz", "35.1Hz", "20.0kHz"};
    QTest::newRow("high") << 2 << false << QList<int>{238, 382, 268, 1, 14}
                          << QList<int>{65, 394, 394, 1, 14}
                          << QStringList{"1.78KHz", "1000Hz", "16KHz",
                                         "20.2KHz", "35.1Hz", "20.0kHz"};
    QTest::newRow("low") << 3 << true << QList<int>{0, 268, 105, 1, 14}
                         << QList<int>{105, 394, 268, 1, 14}
                         << QStringList{"75.8Hz",  "10Hz",   "1.78KHz",
                                        "1.78KHz", "75.8Hz", "20.0kHz"};
}

void TestXoverEditor::channelProfiles()
{
    QFETCH(int, channel);
    QFETCH(bool, lowPass);
    QFETCH(QList<int>, highPass);
    QFETCH(QList<int>, lowPassRange);
    QFETCH(QStringList, texts);

    open(channel);
    QCOMPARE(editor_->showsLowPass(), lowPass);
    const auto profile = [this](Side side) {
        return QList<int>{editor_->minimum(side), editor_->maximum(side), editor_->position(side),
                          editor_->slopeMinimum(side), editor_->slopeMaximum(side)};
    };
    QCOMPARE(profile(Side::HighPass), highPass);
    // The low-pass ranges are checked only where the low-pass is shown, but all six texts are
    // compared on every channel.
    if (lowPass)
        QCOMPARE(profile(Side::LowPass), lowPassRange);
    const QStringList shown{
        editor_->frequencyText(Side::HighPass), editor_->lowEndText(Side::HighPass),
        editor_->highEndText(Side::HighPass),   editor_->frequencyText(Side::LowPass),
        editor_->lowEndText(Side::LowPass),     editor_->highEndText(Side::LowPass)};
    QCOMPARE(shown, texts);
}

// The slider is clamped to the channel's range before it is stored: 0 becomes 238 and 394 becomes
// 382. At 382 the frequency text reads "16.0KHz", while channelProfiles expects "16KHz" from the
// end label.
void TestXoverEditor::channelTwoStopsAtOneKilohertz()
{
    open(2);
    editor_->sliderMoved(Side::HighPass, 0);
    QCOMPARE(editor_->position(Side::HighPass), 238);
    QCOMPARE(editor_->frequencyText(Side::HighPass), QString("1000Hz"));
    QCOMPARE(stored(2).highPassIndex, 238);
    editor_->sliderMoved(Side::HighPass, 394);
    QCOMPARE(editor_->position(Side::HighPass), 382);
    QCOMPARE(editor_->frequencyText(Side::HighPass), QString("16.0KHz"));
}

// Down walks to the highest slope and up to the lowest. The input high-pass spans 0 to 10, ending
// at "12dB Bessel" and "Flat". Every other side spans 1 to 14, ending at "24dB Link-Riley" and
// "6dB Butterworth".
void TestXoverEditor::slopeSpinStops_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<int>("side");
    QTest::addColumn<bool>("down");
    QTest::addColumn<QString>("name");

    QTest::newRow("input, down") << 1 << int(Side::HighPass) << true << "12dB Bessel";
    QTest::newRow("input, up") << 1 << int(Side::HighPass) << false << "Flat";
    QTest::newRow("high, down") << 2 << int(Side::HighPass) << true << "24dB Link-Riley";
    QTest::newRow("high, up") << 2 << int(Side::HighPass) << false << "6dB Butterworth";
    QTest::newRow("low high-pass, down") << 3 << int(Side::HighPass) << true << "24dB Link-Riley";
    QTest::newRow("low high-pass, up") << 3 << int(Side::HighPass) << false << "6dB Butterworth";
    QTest::newRow("low low-pass, down") << 3 << int(Side::LowPass) << true << "24dB Link-Riley";
    QTest::newRow("low low-pass, up") << 3 << int(Side::LowPass) << false << "6dB Butterworth";
}

// Twenty presses one way from the stored slope end at the channel's limit; one
// press back leaves it.
void TestXoverEditor::slopeSpinStops()
{
    QFETCH(int, channel);
    QFETCH(int, side);
    QFETCH(bool, down);
    QFETCH(QString, name);

    open(channel);
    const Side s = Side(side);
    const auto step = down ? XoverEditor::SlopeStep::Down : XoverEditor::SlopeStep::Up;
    // Twenty presses exceed both ranges, so the spin always ends at the limit.
    for (int i = 0; i < 20; ++i)
        editor_->slopeStepped(s, step);
    QCOMPARE(editor_->slopeName(s), name);
    const int limit = editor_->slope(s);
    QCOMPARE(s == Side::HighPass ? stored(channel).highPassSlope : stored(channel).lowPassSlope,
             limit);
    editor_->slopeStepped(s, down ? XoverEditor::SlopeStep::Up : XoverEditor::SlopeStep::Down);
    // One press back moves off the limit by one, so down raised the slope number and up lowered
    // it.
    QCOMPARE(editor_->slope(s), down ? limit - 1 : limit + 1);
}

// On channel 3 the two sliders bound each other, within fixed caps: the high-pass never exceeds
// 384 (16.6 kHz) and the low-pass never goes under 65 (35.1 Hz). In "L394 H200 L0", H200 lifts the
// low-pass minimum to 200, and L0 is then clamped to 200.
void TestXoverEditor::channelThreeCoupling_data()
{
    QTest::addColumn<QString>("moves");
    QTest::addColumn<QList<int>>("highPass"); // min, max, position
    QTest::addColumn<QList<int>>("lowPass");
    QTest::addColumn<QString>("highPassEnd");  // Label4
    QTest::addColumn<QString>("lowPassStart"); // Label5

    // 358 is 10.1 kHz, the first corner of at least 10 kHz.
    QTest::newRow("low-pass at 10 kHz caps the high-pass there")
        << "L358 H394" << QList<int>{0, 358, 358} << QList<int>{358, 394, 358} << "10.1KHz"
        << "10.1KHz";
    QTest::newRow("high-pass up raises the low-pass start")
        << "L394 H200 L0" << QList<int>{0, 200, 200} << QList<int>{200, 394, 200} << "481Hz"
        << "481Hz";
    QTest::newRow("high-pass never above 16.6 kHz")
        << "L394 H394" << QList<int>{0, 384, 384} << QList<int>{384, 394, 394} << "16KHz"
        << "16.6KHz";
    QTest::newRow("low-pass never below 35.1 Hz")
        << "H0 L0" << QList<int>{0, 65, 0} << QList<int>{65, 394, 65} << "35.1Hz"
        << "35.1Hz";
    QTest::newRow("low-pass down to the high-pass corner")
        << "L105" << QList<int>{0, 105, 105} << QList<int>{105, 394, 105} << "75.8Hz"
        << "75.8Hz";
}

void TestXoverEditor::channelThreeCoupling()
{
    QFETCH(QString, moves);
    QFETCH(QList<int>, highPass);
    QFETCH(QList<int>, lowPass);
    QFETCH(QString, highPassEnd);
    QFETCH(QString, lowPassStart);

    open(3);
    // this-> is needed because the fetched QString named moves hides the member function.
    this->moves(moves);
    const auto slider = [this](Side side) {
        return QList<int>{editor_->minimum(side), editor_->maximum(side), editor_->position(side)};
    };
    QCOMPARE(slider(Side::HighPass), highPass);
    QCOMPARE(slider(Side::LowPass), lowPass);
    QCOMPARE(editor_->highEndText(Side::HighPass), highPassEnd);
    QCOMPARE(editor_->lowEndText(Side::LowPass), lowPassStart);
    // The stored indices follow the clamped positions, not the positions asked for.
    QCOMPARE(stored(3).highPassIndex, highPass[2]);
    QCOMPARE(stored(3).lowPassIndex, lowPass[2]);

    // The same ranges come back when the window is opened again.
    open(3);
    QCOMPARE(slider(Side::HighPass), highPass);
    QCOMPARE(slider(Side::LowPass), lowPass);
}

// Typed text goes to the first table entry at or above it, so 1001 gives 1020 and 5k gives 5040.
// Values under 10 Hz or negative give position 0. Values outside the channel's range give its
// ends, 238 on channel 2 and 382 on channel 1. Channel 3's coupling also applies: the high-pass
// stops at the low-pass corner until L394 frees it, and the low-pass 50 is raised to the high-pass
// 75.8.
void TestXoverEditor::typedFrequency_data()
{
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("before"); // slider moves first
    QTest::addColumn<int>("side");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<int>("position");

    const int high = int(Side::HighPass);
    const int low = int(Side::LowPass);
    QTest::newRow("5k selects 5040 Hz") << 1 << "" << high << "5k" << true << PositionOf(5040);
    QTest::newRow("with its unit") << 1 << "" << high << "1000Hz" << true << 238;
    QTest::newRow("between two corners goes up")
        << 1 << "" << high << "1001" << true << PositionOf(1020);
    QTest::newRow("abc changes nothing") << 1 << "" << high << "abc" << false << 105;
    QTest::newRow("empty changes nothing") << 1 << "" << high << "" << false << 105;
    QTest::newRow("below 10 Hz: the slider start") << 1 << "" << high << "5" << true << 0;
    QTest::newRow("negative: the slider start") << 1 << "" << high << "-300" << true << 0;
    QTest::newRow("below the channel's range") << 2 << "" << high << "500" << true << 238;
    QTest::newRow("above the range: its end") << 1 << "" << high << "30000" << true << 382;
    QTest::newRow("high-pass above the low-pass corner")
        << 3 << "" << high << "5k" << true << PositionOf(1780);
    QTest::newRow("high-pass after the low-pass went up")
        << 3 << "L394" << high << "5k" << true << PositionOf(5040);
    QTest::newRow("low-pass below the high-pass corner")
        << 3 << "" << low << "50" << true << PositionOf(75.8);
    QTest::newRow("low-pass 20k") << 3 << "" << low << "20k" << true << 394;
    QTest::newRow("low-pass 12.2k") << 3 << "" << low << "12.2k" << true << PositionOf(12200);
}

void TestXoverEditor::typedFrequency()
{
    QFETCH(int, channel);
    QFETCH(QString, before);
    QFETCH(int, side);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(int, position);

    open(channel);
    moves(before);
    // Clears what opening and moving left behind, so the checks see only the typed text's effect.
    editor_->clearPending();
    state_->unsavedChanges = 0;
    const Crossover saved = stored(channel);
    const Side s = Side(side);

    QCOMPARE(editor_->frequencyTyped(s, text), accepted);
    QCOMPARE(editor_->position(s), position);
    // The text is formatted from the table entry at the resulting position, so a rejected entry
    // still shows the unchanged corner.
    QCOMPARE(editor_->frequencyText(s), FormatFrequency(XoverFreqTable[std::size_t(position)]));
    if (accepted) {
        QCOMPARE(s == Side::HighPass ? stored(channel).highPassIndex : stored(channel).lowPassIndex,
                 position);
        // An accepted text leaves exactly one send pending on its side.
        QCOMPARE(editor_->pendingSends(s), 1);
        QCOMPARE(state_->unsavedChanges, FlagOn);
    } else {
        QVERIFY(stored(channel) == saved);
        QCOMPARE(editor_->pendingSends(s), 0);
        QCOMPARE(state_->unsavedChanges, 0);
    }
}

void TestXoverEditor::highPassCommandBytes()
{
    // Set before open so that load picks it up; crossover[1] is channel 2.
    state_->params.group(Group).crossover[1].highPassSlope = 11; // "12dB Butterworth"
    open(2);
    QVERIFY(editor_->frequencyTyped(Side::HighPass, "1k"));
    QCOMPARE(editor_->position(Side::HighPass), 238);
    // One tick sends exactly one packet for the typed corner.
    editor_->tick();
    const auto packets = sent();
    QCOMPARE(packets.size(), 1);
    const WirePacket& p = packets[0];
    QCOMPARE(p.device, Device);
    QCOMPARE(p.sub1, 1);
    QCOMPARE(p.sub2, 32);
    QCOMPARE(p.command, 5);
    QCOMPARE(p.index, 0);
    QCOMPARE(p.type, 1);
    QCOMPARE(p.data, QByteArray::fromHex("0b03e800"));
}

// A script of steps separated by spaces:
//   H<n> / L<n>   the high-pass / low-pass slider moved to position n
//   h+ h- l+ l-   the high-pass / low-pass spin: + the down arrow (next slope), - the up arrow
//   R / r         the mouse let go of the high-pass / low-pass slider
//   p<n>          n frames pending on the link
//   s- / s+       the window hidden / shown;  m- / m+  the link muted / not
//   t             one 400 ms tick;  f  flushed as the window closes
// The result lists what R, r, t and f put on the wire, "-" for nothing,
// separated by "|"; frames as "command type data", separated by ",".
void TestXoverEditor::sendsTickByTick_data()
{
    // The rows set out the rules. A slider move goes out once with its latest position, and a
    // slope change goes out twice. Three pending frames block a send but two let it through. Only
    // the low-pass release sends at once. When both sides are due, the high-pass goes first.
    // Hiding the window ignores moves, and showing it drops what is pending. A flush ignores a
    // busy link. A move made while muted is never sent.
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("steps");
    QTest::addColumn<QString>("wire");

    // Channel 3 starts at 75.8 Hz and 1780 Hz, both "24dB Link-Riley" (14).
    // Position 300 is 3300 Hz, 302 is 3430 Hz, 100 is 68.8 Hz.
    QTest::newRow("nothing on load") << 3 << "t t t"
                                     << "-|-|-";
    QTest::newRow("a slider move is sent once") << 3 << "L300 t t t"
                                                << "6 2 0e0ce400|-|-";
    // Command 5 carries high-pass changes and 6 carries low-pass ones, for slopes as well as
    // corners.
    QTest::newRow("a slope change is sent twice") << 3 << "h- t t t"
                                                  << "5 2 0d004b50|5 2 0d004b50|-";
    QTest::newRow("three frames pending on the first tick, none on the second")
        << 3 << "h- p3 t p0 t t"
        << "-|5 2 0d004b50|-";
    QTest::newRow("two pending let it through") << 3 << "L300 p2 t"
                                                << "6 2 0e0ce400";
    QTest::newRow("the low-pass release sends at once and on the tick")
        << 3 << "L300 r t t"
        << "6 2 0e0ce400|6 2 0e0ce400|-";
    QTest::newRow("the high-pass release sends nothing more") << 3 << "H100 R t t"
                                                              << "-|5 2 0e004450|-";
    QTest::newRow("both sides on one tick, high-pass first") << 3 << "L300 H100 t"
                                                             << "5 2 0e004450,6 2 0e0ce400";
    QTest::newRow("the latest position goes out") << 3 << "L300 L301 L302 t t"
                                                  << "6 2 0e0d6600|-";
    QTest::newRow("the low-pass slope") << 3 << "l- t"
                                        << "6 2 0d06f400";
    // The type field is 0 on the input channel where channel 3 uses 2.
    QTest::newRow("the input channel is type 0") << 1 << "H100 t"
                                                 << "5 0 0b004450";
    QTest::newRow("a hidden window ignores slider moves") << 3 << "s- H100 L300 t"
                                                          << "-";
    QTest::newRow("showing drops what is pending") << 3 << "h- s- s+ t"
                                                   << "-";
    QTest::newRow("closing sends what is pending, however busy the link") << 3 << "h- p3 f t"
                                                                          << "5 2 0d004b50|-";
    QTest::newRow("nothing while the link is muted") << 3 << "m- L300 t m+ t"
                                                     << "-|-";
}

void TestXoverEditor::sendsTickByTick()
{
    QFETCH(int, channel);
    QFETCH(QString, steps);
    QFETCH(QString, wire);

    open(channel);
    QStringList results;
    // Lets "p<n>" make the link look busy without real traffic.
    int madeUp = 0; // frames counted as pending that the link never got
    const auto record = [this, &results, &madeUp] {
        state_->link.framesPending -= madeUp; // waits for our own frames only
        QStringList frames;
        for (const WirePacket& packet : sent())
            frames << Describe(packet);
        // Put back so that the next tick still sees the link as busy.
        state_->link.framesPending += madeUp;
        results << (frames.isEmpty() ? QStringLiteral("-") : frames.join(','));
    };
    // The link stays muted while the scope object lives; resetting it ends the mute.
    std::unique_ptr<LinkMode::MuteScope> mute; // from 'm-' to 'm+'
    for (const QString& step : steps.split(' ')) {
        const QChar op = step[0];
        const QString arg = step.mid(1);
        if (op == 'H' || op == 'L') {
            moves(step);
        } else if (op == 'h' || op == 'l') {
            editor_->slopeStepped(op == 'h' ? Side::HighPass : Side::LowPass,
                                  arg == "+" ? XoverEditor::SlopeStep::Down
                                             : XoverEditor::SlopeStep::Up);
        } else if (op == 'R' || op == 'r') {
            editor_->sliderReleased(op == 'R' ? Side::HighPass : Side::LowPass);
            record();
        } else if (op == 'p') {
            // n is an absolute count: only the change from the previous made-up count is applied,
            // so "p3" followed by "p0" returns to the real count.
            state_->link.framesPending += arg.toInt() - madeUp;
            madeUp = arg.toInt();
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
    // Leaves the link with only the frames it really received.
    state_->link.framesPending -= madeUp;
    QCOMPARE(results.join('|'), wire);
}

// Every change is in the parameter set at once and marks the unsaved changes,
// whether or not it can be sent.
void TestXoverEditor::changesAreStoredAndMarked()
{
    // Muted for the whole test, so changes are stored and marked but nothing reaches the wire.
    const LinkMode::MuteScope mute(state_->mode);
    open(3);
    QCOMPARE(state_->unsavedChanges, 0);
    editor_->sliderMoved(Side::LowPass, 300);
    QCOMPARE(stored(3).lowPassIndex, 300);
    QCOMPARE(state_->unsavedChanges, FlagOn);

    state_->unsavedChanges = 0;
    editor_->slopeStepped(Side::HighPass, XoverEditor::SlopeStep::Up);
    // Channel 3 loads at slope 14, so one press up gives 13.
    QCOMPARE(stored(3).highPassSlope, 13);
    QCOMPARE(state_->unsavedChanges, FlagOn);

    state_->unsavedChanges = 0;
    QVERIFY(editor_->frequencyTyped(Side::HighPass, "100"));
    // "100" lies between entries, so it goes up to 101.
    QCOMPARE(stored(3).highPassIndex, PositionOf(101));
    QCOMPARE(state_->unsavedChanges, FlagOn);

    // The other groups and channels are left alone.
    QVERIFY(state_->params.group(2) == DefaultGroupParams());
    QVERIFY(stored(2) == DefaultGroupParams().crossover[1]);
    editor_->tick();
    QVERIFY(sent().isEmpty());
}

void TestXoverEditor::redrawsFollowChanges()
{
    int changes = 0;
    // Counts each call of the editor's changed callback.
    editor_->changed = [&changes] { ++changes; };
    editor_->load(Group, 3);
    QCOMPARE(changes, 1);
    QVERIFY(!editor_->redrawTick()); // the window draws the loaded curve itself

    // Showing queues two redraws, and each redrawTick uses up one.
    editor_->setShown(true);
    QVERIFY(editor_->redrawTick());
    QVERIFY(editor_->redrawTick());
    QVERIFY(!editor_->redrawTick());

    for (const auto& change : QList<std::function<void()>>{
             [this] { editor_->sliderMoved(Side::HighPass, 120); },
             [this] { editor_->slopeStepped(Side::LowPass, XoverEditor::SlopeStep::Up); },
             [this] { editor_->frequencyTyped(Side::LowPass, "2k"); }}) {
        const int before = changes;
        change();
        QCOMPARE(changes, before + 1);
        // Each accepted change calls changed once and again queues exactly two redraws.
        QCOMPARE(editor_->pendingRedraws(), 2);
        QVERIFY(editor_->redrawTick());
        QVERIFY(editor_->redrawTick());
        QVERIFY(!editor_->redrawTick());
    }
    const int before = changes;
    // Rejected text neither calls changed nor queues a redraw.
    QVERIFY(!editor_->frequencyTyped(Side::LowPass, "abc"));
    QCOMPARE(changes, before);
    QVERIFY(!editor_->redrawTick());
}

// The curve is the two filters as the sliders and slopes stand: level near
// 0 dB between the corners, far below outside them.
void TestXoverEditor::curveShowsTheFilters()
{
    // Finds the first point at or above hz. If there is none it returns NaN, which fails every
    // comparison below.
    const auto levelAt = [this](double hz) {
        const QList<QPointF> points = editor_->curvePoints();
        const auto at = std::find_if(points.begin(), points.end(),
                                     [hz](const QPointF& p) { return p.x() >= hz; });
        return at == points.end() ? qQNaN() : at->y();
    };

    open(3);
    // The curve runs from 10.2 Hz to 20200 Hz in 394 points.
    QCOMPARE(editor_->curvePoints().size(), 394);
    QCOMPARE(editor_->curvePoints().first().x(), 10.2);
    QCOMPARE(editor_->curvePoints().last().x(), 20200.0);
    QVERIFY(std::abs(levelAt(400)) < 1.0);
    QVERIFY(levelAt(20) < -15.0);
    QVERIFY(levelAt(10000) < -15.0);

    // Moving the low-pass to the top of the table opens the band at 10 kHz while the high-pass
    // still cuts at 20 Hz.
    editor_->sliderMoved(Side::LowPass, 394);
    QVERIFY(std::abs(levelAt(10000)) < 1.0);
    QVERIFY(levelAt(20) < -15.0);

    // Only the high-pass acts, so the level stays within 0.5 dB at 1 kHz and 20 kHz and drops
    // under -3 dB at 20 Hz.
    open(1); // high-pass only: the input's low-pass is "Flat"
    QVERIFY(std::abs(levelAt(1000)) < 0.5);
    QVERIFY(std::abs(levelAt(20000)) < 0.5);
    QVERIFY(levelAt(20) < -3.0);
}

QTEST_GUILESS_MAIN(TestXoverEditor)
#include "tst_xovereditor.moc"
