// SPDX-License-Identifier: GPL-3.0-or-later
// An operator's day with one group, through the real main window on the
// simulated bus: New Group 1, Online, a change in every editor, File > Save,
// the file written into slot 3 with the memory window, Offline, and File >
// Open with the group offline. The same journey runs twice in one program
// run, the group closed and made anew in between, so that whatever the first
// run leaves behind shows in the second.

#include "JourneyOnBus.h"
#include "editors/DelayWindow.h"
#include "editors/LevelWindow.h"
#include "editors/LimiterWindow.h"
#include "editors/PeqWindow.h"
#include "editors/PhaseWindow.h"
#include "editors/XoverWindow.h"
#include "programs/SetupFiles.h"

#include <QPointer>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
constexpr int Group = 1;
constexpr int Slot = 3;

// The parameter set a program image gives.
GroupParams ParamsOf(const QByteArray& bytes)
{
    GroupParams params = DefaultGroupParams();
    ApplyProgramImage(ProgramImageFromBytes(bytes), params);
    return params;
}
} // namespace

class TestSetupJourneyOnBus : public QObject
{
    Q_OBJECT
private slots:
    void editSaveStoreAndOpenAgain();
};

void TestSetupJourneyOnBus::editSaveStoreAndOpenAgain()
{
    JourneyOnBus bus;
    QVERIFY(bus.start());
    AppState& state = bus.state();

    // What the first run opens as "the file before": a new group's setup.
    QString previousFile = bus.dir.filePath("new.Pr2");
    {
        QString reason;
        QVERIFY(WriteSetupFile(previousFile, PackProgramImage(DefaultGroupParams()), &reason));
    }
    QByteArray previousDeviceSettings; // what the device's working settings were left as

    for (int run = 1; run <= 2; ++run) {
        const QString where = QStringLiteral("run %1: ").arg(run);
        GroupWindow* groupWindow = bus.newGroup(Group);
        QVERIFY(groupWindow);
        QCOMPARE(bus.window->activeGroupTag(), std::optional<int>(Group));

        JourneyOnBus::click(groupWindow, "SpeedButton1"); // Online
        auto& slot = state.groups.slot(Group);
        QCOMPARE(slot.windowOnline, FlagOn);
        QCOMPARE(slot.members, std::vector<std::uint8_t>({JourneyDevice}));
        const QByteArray appliedOnline =
            ProgramImageBytes(PackProgramImage(state.params.group(Group)));
        if (!previousDeviceSettings.isEmpty()) {
            // Going online took over what the device held from the run before.
            const QString difference = FirstDifference(appliedOnline, previousDeviceSettings, 24);
            QVERIFY2(difference.isEmpty(), qPrintable(where + difference));
        }

        bus.editThrough<PeqWindow>(groupWindow, "hi_peq_btn", "dxButton1",
                                   [run](PeqWindow& w) { w.editor().gainTyped(2, -4.5 * run); });
        bus.editThrough<XoverWindow>(
            groupWindow, "Input_hpf_btn", "dxButton1", [run](XoverWindow& w) {
                using Side = XoverEditor::Side;
                XoverEditor& editor = w.editor();
                editor.sliderMoved(Side::HighPass, editor.position(Side::HighPass) + 10 * run);
            });
        bus.editThrough<LevelWindow>(
            groupWindow, "mi_gain_btn", "dxButton1",
            [run](LevelWindow& w) { w.editor().sliderMoved(3, -70 * run); });
        bus.editThrough<PhaseWindow>(groupWindow, "mi_phase_btn", "dxbutton1",
                                     [run](PhaseWindow& w) { w.editor().choose(run == 1); });
        bus.editThrough<DelayWindow>(groupWindow, "hi_delay_btn", "dxButton1",
                                     [run](DelayWindow& w) { w.editor().sliderMoved(40 * run); });
        bus.editThrough<LimiterWindow>(groupWindow, "mi_limit_btn", "dxButton1",
                                       [run](LimiterWindow& w) {
                                           using Control = LimiterEditor::Control;
                                           w.editor().switchToggled(true);
                                           w.editor().sliderMoved(Control::Threshold, 30 + run);
                                       });
        const GroupParams edited = state.params.group(Group);
        const GroupParams before = ParamsOf(appliedOnline);
        QVERIFY(edited.peq != before.peq);
        QVERIFY(edited.crossover != before.crossover);
        QVERIFY(edited.levels != before.levels);
        QVERIFY(edited.delay != before.delay);
        QVERIFY(edited.limiter != before.limiter);

        // File > Save.
        const QString file = bus.dir.filePath(QStringLiteral("show%1.Pr2").arg(run));
        bus.prompts->saveFiles = {bus.dir.filePath(QStringLiteral("show%1").arg(run))};
        bus.trigger("Save");
        const QByteArray saved = ReadBytes(file);
        QCOMPARE(saved, ProgramImageBytes(PackProgramImage(edited)));

        // The device's working settings are what was edited.
        const QByteArray working = bus.deviceProgram(Group, WorkingSettings);
        QVERIFY2(FirstDifference(working, saved, 24).isEmpty(),
                 qPrintable(where + FirstDifference(working, saved, 24) + '\n' + bus.trouble()));

        // The file into slot 3 through the memory window, then read back
        // with the window's Save.
        const char* name = run == 1 ? "Evening" : "Matinee";
        QStringList rowAfterWrite;
        bus.inMemoryWindow([&](MemoryWindow& memory) {
            bus.fileDown(memory, Slot, file, QString::fromLatin1(name));
            rowAfterWrite = JourneyOnBus::row(memory, Slot);
            bus.prompts->saveFiles = {bus.dir.filePath(QStringLiteral("back%1").arg(run))};
            JourneyOnBus::selectSlot(memory, Slot);
            JourneyOnBus::click(&memory, "dxButton7");
        });
        QVERIFY(!bus.memory()->isVisible());
        QCOMPARE(rowAfterWrite, QStringList({"3", QStringLiteral("\u221A"),
                                             QString::fromLatin1(name).leftJustified(10)}));
        const QByteArray slotThree = ReadBytes(
            bus.dir.filePath(QStringLiteral("back%1_%2.Pr2").arg(run).arg(JourneyDevice)));
        QCOMPARE(slotThree, AsStoredByFileDown(saved, QString::fromLatin1(name)));

        const qsizetype beforeOffline = bus.log->frames().size();
        JourneyOnBus::click(groupWindow, "SpeedButton2"); // Offline
        QCOMPARE(slot.windowOnline, 0);
        // Its three end-of-connection frames are logged before anything is counted.
        QTRY_VERIFY_WITH_TIMEOUT(bus.log->framesWith(Cmd::Connection, beforeOffline).size() >= 3,
                                 LongWaitMs);
        QVERIFY2(bus.prompts->asked.isEmpty(),
                 qPrintable(where + bus.prompts->asked.value(0).text));

        // File > Open with the group offline: the file before, then this
        // one, each taken over whole, nothing sent and nothing asked.
        const qsizetype framesBefore = bus.log->frames().size();
        for (const QString& opened : {previousFile, file}) {
            bus.prompts->openFiles = {opened};
            bus.trigger("Open");
            const QByteArray now = ProgramImageBytes(PackProgramImage(state.params.group(Group)));
            const QString difference = FirstDifference(now, ReadBytes(opened), 24);
            QVERIFY2(difference.isEmpty(), qPrintable(where + opened + ": " + difference));
        }
        QVERIFY(bus.prompts->asked.isEmpty());
        bus.window->link().waitForFrames(1);
        QTest::qWait(100);
        QCOMPARE(bus.log->frames().size(), framesBefore);

        previousFile = file;
        previousDeviceSettings = working;
        // Closed for good once its window is gone, as the running program
        // gets round to it.
        const QPointer<QWidget> closing = groupWindow->parentWidget();
        bus.trigger("CloseGroup");
        QTRY_VERIFY_WITH_TIMEOUT(closing.isNull(), LongWaitMs);
        QVERIFY(!bus.window->groupWindow(Group));
    }
    QVERIFY(bus.lineProblems.isEmpty());
}

QTEST_MAIN(TestSetupJourneyOnBus)
#include "tst_setupjourneyonbus.moc"
