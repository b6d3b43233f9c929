// SPDX-License-Identifier: GPL-3.0-or-later
// The main window on the simulated bus: what closing the program puts on the wire.

#include "BusLogReader.h"
#include "BusSimHarness.h"
#include "ScriptedPrompts.h"
#include "discovery/SetupIdDialog.h"
#include "link/QtSerialLine.h"
#include "shell/MainWindow.h"

#include <QTemporaryDir>
#include <QTest>

using namespace sorvane;
using namespace sorvane::test;

// Each slot builds its own simulator and main window through ShellOnBus, so nothing carries over
// from one test to the other.
class TestShellOnBus : public QObject
{
    Q_OBJECT
private slots:
    void closingEndsTheOnlineGroups();
    void setupIdReportsTheNewId();
};

namespace
{
// Members are destroyed in reverse order, so the window goes first, then the simulator, then the
// temporary directory that holds their files.
struct ShellOnBus {
    QTemporaryDir dir;
    bussimtest::BusSim sim;
    std::unique_ptr<MainWindow> window;
    ScriptedPrompts* prompts = nullptr;
    QString logPath() const { return dir.filePath("bus.log"); }

    // Starts the simulator with these IDs, logging to bus.log on a link in the temporary
    // directory, then writes an ini file that maps COM5 to that link and selects port 5. The
    // window reads that file and opens real serial lines. Returns false only when the simulator
    // fails to start.
    bool start(const QStringList& ids)
    {
        const QString linkPath = dir.filePath("bus");
        if (!sim.start({"--ids", ids.join(','), "--log", logPath(), "--link", linkPath}, false))
            return false;
        {
            QSettings settings(dir.filePath("s.ini"), QSettings::IniFormat);
            settings.setValue("PORTS/COM5", linkPath);
            settings.setValue("PATH/RS232", 5);
        }
        MainWindowServices services;
        services.settings =
            std::make_unique<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
        services.lineFactory = [] { return std::make_unique<QtSerialLine>(); };
        auto scripted = std::make_unique<ScriptedPrompts>();
        // The raw pointer stays valid only while the window, which now owns the prompts, is alive.
        prompts = scripted.get();
        services.prompts = std::move(scripted);
        window = std::make_unique<MainWindow>(std::move(services));
        window->show();
        return true;
    }
};
} // namespace

// Group 3 is online with member 70, and group 10 is online with device 9 in its box. Group 2 has a
// window but is not online. Closing must put exactly three frames of command 230 to device 70,
// with sub-addresses 65 and 96, and then three to device 9, with zeros.
void TestShellOnBus::closingEndsTheOnlineGroups()
{
    ShellOnBus bus;
    QVERIFY(bus.start({"70", "9"}));
    MainWindow& window = *bus.window;
    auto& state = window.state();
    for (int group : {2, 3, 10})
        window.createGroupWindow(group, QStringLiteral("group %1").arg(group));
    state.groups.slot(3).members = {70};
    state.groups.slot(3).online = FlagOn;
    state.groups.slot(10).deviceIdBox = 9;
    state.groups.slot(10).online = FlagOn;
    state.groups.slot(10).windowOnline = FlagOn;
    state.mode.goOnline();

    QVERIFY(window.close());
    BusLogReader log(bus.logPath());
    QVERIFY(log.waitForFrames(6));
    // After the sixth frame, the extra wait lets any seventh frame reach the log, so the size
    // check catches extra frames.
    QTest::qWait(200);
    const auto frames = log.frames();
    QCOMPARE(frames.size(), 6);
    for (int i = 0; i < 6; ++i) {
        QCOMPARE(frames[i].command, 230);
        QCOMPARE(frames[i].index, 0);
        QCOMPARE(frames[i].device, i < 3 ? 70 : 9);
        QCOMPARE(frames[i].sub1, i < 3 ? 65 : 0);
        QCOMPARE(frames[i].sub2, i < 3 ? 96 : 0);
    }
}

// A No answer sends nothing. Each Yes sends two frames of command 232 to device 5, carrying the
// single byte 9.
void TestShellOnBus::setupIdReportsTheNewId()
{
    ShellOnBus bus;
    QVERIFY(bus.start({"5"}));
    auto& state = bus.window->state();
    bus.window->createGroupWindow(10, "device");
    state.groups.slot(10).deviceIdBox = 5;
    auto* dialog = &bus.window->setupIdDialog();
    dialog->setNewId(9);

    bus.prompts->answers = {QMessageBox::No};
    dialog->setup();
    QCOMPARE(bus.prompts->asked[0].text, QString("Do you modify Current Device?"));
    QCOMPARE(bus.prompts->asked[0].caption, QString("Setup ID"));
    QVERIFY(BusLogReader(bus.logPath()).frames().isEmpty());

    // The same setup again: the device still confirms from its new ID.
    const BusLogReader log(bus.logPath());
    for (int run = 1; run <= 2; ++run) {
        bus.prompts->answers = {QMessageBox::Yes};
        state.statusText.clear();
        dialog->setup();
        QCOMPARE(state.statusText, QString("Setup ID...OK "));
        QCOMPARE(state.groups.slot(10).online, 0); // it need not be online
        // The count grows by two frames each run: 2 after the first run and 4 after the second.
        QVERIFY(log.waitForFrames(2 * run));
    }
    const auto frames = log.frames();
    QCOMPARE(frames.size(), 4);
    for (const auto& frame : frames) {
        QCOMPARE(frame.command, 232);
        QCOMPARE(frame.device, 5);
        QCOMPARE(frame.data, QByteArray(1, char(9)));
    }
    // The flag is zeroed before the window is destroyed.
    state.unsavedChanges = 0;
}

QTEST_MAIN(TestShellOnBus)
#include "tst_shellonbus.moc"
