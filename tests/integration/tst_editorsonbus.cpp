// SPDX-License-Identifier: GPL-3.0-or-later
// Every block editor on the simulated bus at once: after a run of edits in
// each window, on every channel it opens for, program 0 read back from the
// device is what packing the group's parameter set gives.

#include "EditorsOnBus.h"
#include "editors/DelayWindow.h"
#include "editors/LevelWindow.h"
#include "editors/LimiterWindow.h"
#include "editors/PeqWindow.h"
#include "editors/PhaseWindow.h"
#include "editors/XoverWindow.h"
#include "model/ProgramImage.h"

#include <QSlider>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// Opens the window for the channel, lets `edit` work its editor, and closes
// it with OK: what is still pending goes out as it closes.
template <typename Window, typename Edit>
void EditIn(Window& window, EditorKind kind, int channel, Edit edit)
{
    // Preparing loads the channel's stored values into the editor and sets the caption, so it has
    // to come before the edits, which then work on that channel.
    window.prepare(EditorGroup, channel, EditorCaptionSource(kind, channel));
    window.show();
    edit(window.editor());
    window.accept();
}
} // namespace

class TestEditorsOnBus : public QObject
{
    Q_OBJECT
private slots:
    void whatWasEditedIsWhatTheDeviceHolds();
};

void TestEditorsOnBus::whatWasEditedIsWhatTheDeviceHolds()
{
    EditorsOnBus bus;
    QVERIFY(bus.startOnline());
    Session& session = *bus.session;
    HelpCommands& help = *bus.help;
    // Each window is built once and reused for every round and channel, so each prepare must
    // reload the channel it opens for, not keep the last one's state.
    PeqWindow peq(session, help);
    XoverWindow xover(session, help);
    LevelWindow level(session, help);
    PhaseWindow phase(session, help);
    DelayWindow delay(session, help);
    LimiterWindow limiter(session, help);

    // The second round puts other values over the first, and the device is read back after each
    // round, so both writing and overwriting are checked.
    for (int round = 1; round <= 2; ++round) {
        for (int channel : {2, 3}) {
            EditIn(peq, EditorKind::Peq, channel, [&](PeqEditor& editor) {
                // The PEQ slider is moved on the widget itself rather than through the editor, at
                // 150 plus channel times round: channel 3 in round 2 gives 156.
                peq.findChild<QSlider*>("ktrack1")->setSliderPosition(150 + channel * round);
                editor.gainTyped(2, -4.5 * round);
                editor.qTyped(3, 0.4 * round);
                editor.frequencyTyped(5, round == 1 ? "12k" : "40");
                editor.flatClicked(4, round == 1);
            });
        }
        for (int channel : {1, 2, 3}) {
            EditIn(xover, EditorKind::Crossover, channel, [&](XoverEditor& editor) {
                using Side = XoverEditor::Side;
                editor.sliderMoved(Side::HighPass, editor.position(Side::HighPass) + 20);
                editor.slopeStepped(Side::HighPass, round == 1 ? XoverEditor::SlopeStep::Up
                                                               : XoverEditor::SlopeStep::Down);
                if (channel == 3)
                    editor.frequencyTyped(Side::LowPass, round == 1 ? "3k" : "900");
            });
            EditIn(level, EditorKind::Gain, channel, [&](LevelEditor& editor) {
                // Channel 2 in round 1 moves to -102; channel 3 in round 2 to -203.
                editor.sliderMoved(channel, -100 * round - channel);
                if (channel == 3)
                    editor.setMuted(channel, round == 1);
            });
        }
        for (int channel : {2, 3}) {
            EditIn(phase, EditorKind::Phase, channel,
                   [&](PhaseEditor& editor) { editor.choose((channel + round) % 2 == 1); });
            EditIn(delay, EditorKind::Delay, channel,
                   [&](DelayEditor& editor) { editor.sliderMoved(50 * round + channel); });
            EditIn(limiter, EditorKind::Limiter, channel, [&](LimiterEditor& editor) {
                using Control = LimiterEditor::Control;
                editor.switchToggled(true);
                editor.sliderMoved(Control::Threshold, 40 + channel);
                editor.valueTyped(Control::Hold, 20 * round);
                editor.valueTyped(Control::Attack, 500 + round);
                editor.valueTyped(Control::Decay, 300 - channel);
                // Post gain goes from 3 (channel 2, round 1) down to -1 (channel 3, round 2).
                editor.valueTyped(Control::PostGain, 5 - round * channel);
                // Only this last limiter edit switches the limiter off, so channel 3 ends with it
                // off.
                if (round == 2 && channel == 3)
                    editor.switchToggled(false);
            });
        }

        // An unfinished read returns an empty array, which the size check then fails.
        const QByteArray device = bus.deviceSettings();
        QCOMPARE(device.size(), ProgramImageSize);
        const QByteArray packed =
            ProgramImageBytes(PackProgramImage(bus.state.params.group(EditorGroup)));
        // Bytes 0 to 23 are not compared; QVERIFY2 stops at the first differing byte and shows
        // both values unsigned.
        for (int at = 24; at < ProgramImageSize; ++at)
            QVERIFY2(device[at] == packed[at],
                     qPrintable(QString("round %1, byte %2: the device holds %3, the set %4")
                                    .arg(round)
                                    .arg(at)
                                    .arg(std::uint8_t(device[at]))
                                    .arg(std::uint8_t(packed[at]))));
    }
    // Without these checks, an editor that changed nothing would still pass, since device and set
    // would both hold defaults.
    const GroupParams& edited = bus.state.params.group(EditorGroup);
    const GroupParams fresh = DefaultGroupParams();
    QVERIFY(edited.peq != fresh.peq && edited.crossover != fresh.crossover);
    QVERIFY(edited.levels != fresh.levels && edited.delay != fresh.delay);
    QVERIFY(edited.limiter != fresh.limiter);
    // Index 2 is channel 3.
    QCOMPARE(edited.limiter[2].thresholdStep, LimiterOff);
    QCOMPARE(edited.limiter[2].phaseAndPostGain & PolarityBit,
             PolarityBit); // channel 3 inverted last
}

QTEST_MAIN(TestEditorsOnBus)
#include "tst_editorsonbus.moc"
