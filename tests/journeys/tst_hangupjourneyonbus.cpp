// SPDX-License-Identifier: GPL-3.0-or-later
// The line hangs up under the running program and comes back, through the
// real main window on the simulated bus: while the single device's levels are
// polled, and in the middle of a program write from the memory window. The
// program carries on without a restart, shows no storm of messages, and what
// it reports is what the device holds. Each hang-up happens twice in one run.

#include "JourneyOnBus.h"
#include "editors/DelayWindow.h"
#include "editors/LevelDisplay.h"
#include "programs/SetupFiles.h"
#include "widgets/RockerSwitch.h"

#include <QLabel>
#include <QSpinBox>
#include <algorithm>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
constexpr int Slot = 3;
constexpr int HangUpMs = 1500;
constexpr int Temperature = 31;

bool HasFrame(const QList<LoggedFrame>& frames, int command)
{
    return std::any_of(frames.begin(), frames.end(),
                       [command](const LoggedFrame& frame) { return frame.command == command; });
}

// What the memory window's row shows for a program the device holds.
QStringList RowFor(const QByteArray& held)
{
    if (held.size() != ProgramImageSize || held[ImageLayout::InUse] == 0)
        return {QString::number(Slot), QString(), QString()};
    return {QString::number(Slot), QStringLiteral("\u221A"), QString::fromLatin1(held.left(10))};
}
} // namespace

class TestHangUpJourneyOnBus : public QObject
{
    Q_OBJECT
private slots:
    void hangUpWhileLevelsArePolled();
    void hangUpDuringProgramWrite();
};

// Group 10 online with device 5 and its level display on; the line hangs up
// and comes back: the polls go on and their replies show again, nothing is
// shown to the operator, the link reports the trouble at most once per
// hang-up, and an edit made afterwards reaches the device.
void TestHangUpJourneyOnBus::hangUpWhileLevelsArePolled()
{
    JourneyOnBus bus;
    QVERIFY(bus.start({"--temperature", QString::number(Temperature)}));
    GroupWindow* groupWindow = bus.newGroup(SingleDeviceGroup);
    QVERIFY(groupWindow);
    groupWindow->findChild<QSpinBox*>(QStringLiteral("SpinEdit1"))->setValue(JourneyDevice);
    JourneyOnBus::click(groupWindow, "SpeedButton3"); // Online
    QCOMPARE(bus.state().groups.slot(SingleDeviceGroup).online, FlagOn);

    auto* levelSwitch = groupWindow->findChild<RockerSwitch*>(QStringLiteral("LEVEL_SWITCH"));
    auto* temperature = groupWindow->findChild<QLabel*>(QStringLiteral("ad7814A"));
    const QString shown = TemperatureText(Temperature);
    for (int run = 1; run <= 2; ++run) {
        // The switch on afresh: an editor turned the display off.
        if (levelSwitch->isChecked())
            QTest::mouseClick(levelSwitch, Qt::LeftButton);
        QTest::mouseClick(levelSwitch, Qt::LeftButton);
        QVERIFY(levelSwitch->isChecked());
        QTRY_COMPARE_WITH_TIMEOUT(temperature->text(), shown, LongWaitMs);

        QVERIFY(bus.hangUp(HangUpMs));
        temperature->clear();
        QTRY_VERIFY_WITH_TIMEOUT(HasFrame(bus.framesSinceLastReopen(), Cmd::LevelRequest),
                                 LongWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(temperature->text(), shown, LongWaitMs);
        QVERIFY2(bus.prompts->asked.isEmpty(), qPrintable(bus.prompts->asked.value(0).text));
        QVERIFY2(bus.lineProblems.size() <= run, qPrintable(bus.lineProblems.join('\n')));

        bus.editThrough<DelayWindow>(groupWindow, "hi_delay_btn", "dxButton1",
                                     [run](DelayWindow& w) { w.editor().sliderMoved(30 * run); });
        const QByteArray packed =
            ProgramImageBytes(PackProgramImage(bus.state().params.group(SingleDeviceGroup)));
        const QByteArray held = bus.deviceProgram(SingleDeviceGroup, WorkingSettings);
        QVERIFY2(FirstDifference(held, packed, 24).isEmpty(),
                 qPrintable(QStringLiteral("run %1: ").arg(run) +
                            FirstDifference(held, packed, 24) + '\n' + bus.trouble()));
    }
}

// Group 1 online; File Down into slot 3 with the line hanging up once the
// write is under way. Whatever the memory window then reports (a failed
// write, the row) matches what slot 3 holds when read back; File Down again,
// the line back, stores the program whole. Twice, so that the second write
// meets a slot the first one left.
void TestHangUpJourneyOnBus::hangUpDuringProgramWrite()
{
    JourneyOnBus bus;
    QVERIFY(bus.start());
    GroupWindow* groupWindow = bus.newGroup(1);
    QVERIFY(groupWindow);
    JourneyOnBus::click(groupWindow, "SpeedButton1"); // Online
    QCOMPARE(bus.state().groups.slot(1).windowOnline, FlagOn);

    for (int run = 1; run <= 2; ++run) {
        const QString where = QStringLiteral("run %1: ").arg(run);
        GroupParams params = DefaultGroupParams();
        params.levels[1].level = -20 * run;
        params.delay[2] = static_cast<std::uint16_t>(170 * run);
        const ProgramImage image = PackProgramImage(params);
        const QString file = bus.dir.filePath(QStringLiteral("cut%1.Pr2").arg(run));
        QString reason;
        QVERIFY(WriteSetupFile(file, image, &reason));
        const QString name = QStringLiteral("Cut %1").arg(run);

        QList<ScriptedPrompts::Asked> toldAfterCut;
        QByteArray heldAfterCut;
        QStringList rowAfterRefresh;
        QStringList rowAfterRetry;
        QList<ScriptedPrompts::Asked> toldAfterRetry;
        bool hungUp = false;
        int reopenedBefore = 0;
        bus.inMemoryWindow([&](MemoryWindow& memory) {
            // The hang-up comes once the fifth block of slot 3 is on the wire.
            const qsizetype from = bus.log->frames().size();
            reopenedBefore = bus.reopenedCount();
            QTimer watch;
            watch.setInterval(2);
            QObject::connect(&watch, &QTimer::timeout, &watch, [&] {
                const auto frames = bus.log->frames().mid(from);
                const bool underWay =
                    std::any_of(frames.begin(), frames.end(), [](const LoggedFrame& frame) {
                        return frame.command == Cmd::WriteProgramBlock && frame.data.size() > 2 &&
                               frame.data[0] == Slot && frame.data[1] >= 5;
                    });
                if (!underWay)
                    return;
                watch.stop();
                hungUp = bus.startHangUp(HangUpMs);
            });
            watch.start();
            bus.prompts->asked.clear();
            bus.fileDown(memory, Slot, file, name);
            watch.stop();
            toldAfterCut = bus.prompts->asked;

            if (!bus.awaitReopened(reopenedBefore))
                return;
            heldAfterCut = bus.deviceProgram(1, Slot);
            JourneyOnBus::click(&memory, "dxButton1"); // Refresh
            rowAfterRefresh = JourneyOnBus::row(memory, Slot);

            bus.prompts->asked.clear();
            bus.fileDown(memory, Slot, file, name);
            rowAfterRetry = JourneyOnBus::row(memory, Slot);
            toldAfterRetry = bus.prompts->asked;
        });
        QVERIFY2(hungUp, qPrintable(where + "the write never got under way"));
        QVERIFY2(bus.reopenedCount() > reopenedBefore, qPrintable(where + "the line stayed away"));
        QCOMPARE(heldAfterCut.size(), ProgramImageSize);

        const QByteArray stored = AsStoredByFileDown(ProgramImageBytes(image), name);
        const bool whole = heldAfterCut == stored;
        QVERIFY2(toldAfterCut.size() <= 1, qPrintable(where + "more than one message"));
        if (whole) {
            // Reported as done: the slot holds the program.
            QVERIFY2(toldAfterCut.isEmpty(), qPrintable(where + toldAfterCut.value(0).text));
        } else {
            // Reported as failed, naming the slot and the device.
            QVERIFY2(toldAfterCut.size() == 1,
                     qPrintable(where + "a broken write went unreported"));
            QCOMPARE(toldAfterCut[0].text,
                     QStringLiteral("Program %1 could not be written to device %2.")
                         .arg(Slot)
                         .arg(JourneyDevice));
            QCOMPARE(toldAfterCut[0].caption, QStringLiteral("File Down"));
        }
        QCOMPARE(rowAfterRefresh, RowFor(heldAfterCut));

        QVERIFY2(toldAfterRetry.isEmpty(), qPrintable(where + toldAfterRetry.value(0).text));
        QCOMPARE(rowAfterRetry, RowFor(stored));
        QCOMPARE(bus.deviceProgram(1, Slot), stored);
    }
    QVERIFY2(bus.lineProblems.size() <= 2, qPrintable(bus.lineProblems.join('\n')));
}

QTEST_MAIN(TestHangUpJourneyOnBus)
#include "tst_hangupjourneyonbus.moc"
