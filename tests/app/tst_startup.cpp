// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeSerialLine.h"
#include "ScriptedPrompts.h"
#include "app/Startup.h"
#include "help/HelpViewer.h"
#include "monitor/BusMonitorWindow.h"
#include "shell/HelpCommands.h"

#include <QAction>
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace sorvane;
using namespace sorvane::test;

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    void closingTheMainWindowEndsTheProgram_data();
    void closingTheMainWindowEndsTheProgram();
};

// Two rows, so both ways of closing must end the event loop and close the port.
void TestStartup::closingTheMainWindowEndsTheProgram_data()
{
    QTest::addColumn<bool>("viaExit");
    QTest::newRow("File > Exit") << true;
    QTest::newRow("the main window's close button") << false;
}

// The help viewer, the bus monitor and any other window left open do not
// keep the program running, nor the port open for the next start.
void TestStartup::closingTheMainWindowEndsTheProgram()
{
    QFETCH(bool, viaExit);
    QTemporaryDir dir;
    auto line = std::make_shared<FakeLineControl>();
    MainWindowServices services;
    // Settings live in an INI file inside the temporary directory, so the test neither reads nor
    // changes stored settings elsewhere.
    services.settings =
        std::make_unique<QSettings>(dir.filePath("sorvane.ini"), QSettings::IniFormat);
    services.lineFactory = FakeLineFactory(line);
    services.prompts = std::make_unique<ScriptedPrompts>();
    services.timing.bytePause = std::chrono::microseconds(0);
    // No system ports are listed, so the result does not depend on the machine's serial ports.
    services.systemPorts = [] { return QStringList(); };
    auto window = StartProgram(std::move(services));
    // The port is opened first so the last check can show that closing the main window also closed
    // it.
    QVERIFY(window->link().openPort());

    window->help().viewer().show();
    window->openBusMonitor();
    QWidget stray; // a window of its own, with no owner
    stray.show();
    // Waits until the help viewer is on screen, so the extra windows really exist before the main
    // window closes.
    QVERIFY(QTest::qWaitForWindowExposed(&window->help().viewer()));

    // Queued with a zero timer so the close happens inside the event loop that QApplication::exec
    // starts below, which is the loop that must end.
    QTimer::singleShot(0, window.get(), [&] {
        if (viaExit)
            window->findChild<QAction*>("Exit")->trigger();
        else
            window->close();
    });
    bool stuck = false;
    // If closing does not end the loop, the watchdog exits it with code 1 after 5 seconds and sets
    // stuck, so the test fails instead of hanging.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, [&] {
        stuck = true;
        QCoreApplication::exit(1);
    });
    watchdog.start(5000);
    QApplication::exec();
    QVERIFY2(!stuck, "the event loop went on after the main window closed");
    QVERIFY(!window->isVisible());
    QVERIFY(!window->link().isPortOpen());
}

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
