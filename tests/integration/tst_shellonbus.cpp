// The main window on the simulated bus: what closing the program puts on the wire.

#include "BusLogReader.h"
#include "BusSimHarness.h"
#include "ScriptedPrompts.h"
#include "link/QtSerialLine.h"
#include "shell/MainWindow.h"

#include <QTemporaryDir>
#include <QTest>

using namespace sorvane;
using namespace sorvane::test;

class TestShellOnBus : public QObject {
    Q_OBJECT
private slots:
    void closingEndsTheOnlineGroups();
};

void TestShellOnBus::closingEndsTheOnlineGroups()
{
    QTemporaryDir dir;
    const QString logPath = dir.filePath("bus.log");
    const QString linkPath = dir.filePath("bus");
    bussimtest::BusSim sim;
    QVERIFY(sim.start({"--ids", "70,9", "--log", logPath, "--link", linkPath}, false));
    {
        QSettings settings(dir.filePath("s.ini"), QSettings::IniFormat);
        settings.setValue("PORTS/COM5", linkPath);
        settings.setValue("PATH/RS232", 5);
    }
    MainWindowServices services;
    services.settings = std::make_unique<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
    services.lineFactory = [] { return std::make_unique<QtSerialLine>(); };
    services.prompts = std::make_unique<ScriptedPrompts>();
    MainWindow window(std::move(services));
    window.show();

    auto& state = window.state();
    for (int group : {2, 3, 10})
        window.createGroupWindow(group, QStringLiteral("group %1").arg(group));
    state.groups.listAddressMode = FlagOn;
    state.groups.slot(3).members = {70};
    state.groups.slot(3).online = FlagOn;
    state.groups.slot(10).deviceIdBox = 9;
    state.groups.slot(10).online = FlagOn;
    state.groups.slot(10).windowOnline = FlagOn;
    state.link.linkConnected = 1;
    state.transmitEnabled = FlagOn;

    QVERIFY(window.close());
    BusLogReader log(logPath);
    QVERIFY(log.waitForFrames(6));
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

QTEST_MAIN(TestShellOnBus)
#include "tst_shellonbus.moc"
