// SPDX-License-Identifier: GPL-3.0-or-later
// The bus monitor window: Tools > Bus Monitor... opens it without blocking
// the main window, the tap listens only while it is shown, its controls reach
// the rows, and Save... writes them through the program's file chooser.

#include "FakeMainWindowServices.h"
#include "FakeSerialLine.h"
#include "ScriptedPrompts.h"
#include "link/CommandPacket.h"
#include "monitor/BusMonitorWindow.h"
#include "shell/MainWindow.h"

#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// Builds a one-byte-data packet (a single zero) for the given device and command and frames it,
// giving the bytes the tap records for a sent frame.
QByteArray Written(int device, int command)
{
    CommandPacket p;
    p.DeviceId = std::uint8_t(device);
    p.Command = std::uint8_t(command);
    p.setData({0});
    return FrameOf(BuildStandardPacket(p));
}

// A file that cannot be opened yields an empty string, so an absent file compares equal to an
// empty expected text.
QString FileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}
} // namespace

class TestBusMonitorWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void toolsMenuOpensItBesideTheMainWindow();
    void controlsReachTheRows();
    void save_data();
    void save();

private:
    // Records six sent frames: devices 3, 7 and 3, each with Presence then LevelRequest. The drain
    // is called directly because init stops the drain timer, so the rows are in the model when
    // this returns.
    void traffic()
    {
        for (int device : {3, 7, 3}) {
            tap_.record(TapDirection::Sent, Written(device, Cmd::Presence));
            tap_.record(TapDirection::Sent, Written(device, Cmd::LevelRequest));
        }
        window_->model().drain();
    }

    std::unique_ptr<QTemporaryDir> dir_;
    LinkTap tap_;
    ScriptedPrompts prompts_;
    std::unique_ptr<BusMonitorWindow> window_;
};

void TestBusMonitorWindow::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    // Starts each test with an empty script, so queued file names and answers from one data row
    // never reach the next.
    prompts_ = ScriptedPrompts{};
    window_ = std::make_unique<BusMonitorWindow>(tap_, prompts_);
    window_->show();
    // With the timer stopped, rows only move into the model on an explicit drain, which keeps the
    // row counts exact.
    window_->model().drainTimer().stop();
}

void TestBusMonitorWindow::cleanup()
{
    // Both are rebuilt in init, so each test function gets a fresh window and an empty directory.
    window_.reset();
    dir_.reset();
}

void TestBusMonitorWindow::toolsMenuOpensItBesideTheMainWindow()
{
    // Destroying the fixture's shown window must leave its tap silent, before the main window's
    // own monitor and tap are checked.
    window_.reset();
    QVERIFY(!tap_.listening());

    MainWindow main(FakeMainWindowServices(dir_->filePath("sorvane.ini")));
    main.show();
    auto* action = main.findChild<QAction*>("BusMonitor");
    QVERIFY(action);
    QCOMPARE(action->text(), QString("&Bus Monitor..."));
    BusMonitorWindow& monitor = main.busMonitor();
    LinkTap& tap = main.state().link.tap;
    // Two rounds show that closing turns the tap off and that the same window can be reopened from
    // the menu.
    for (int run = 1; run <= 2; ++run) {
        QVERIFY(!monitor.isVisible());
        QVERIFY(!tap.listening());
        action->trigger();
        QVERIFY(monitor.isVisible());
        QVERIFY(!monitor.isModal());
        QVERIFY(monitor.isWindow());
        QVERIFY(tap.listening());
        QVERIFY(main.isEnabled());
        monitor.close();
    }
}

void TestBusMonitorWindow::controlsReachTheRows()
{
    traffic();
    auto& model = window_->model();
    // Three frames times two commands gives 6 rows.
    QCOMPARE(model.rowCount(), 6);

    auto* device = window_->findChild<QSpinBox*>("DeviceFilter");
    device->setValue(7);
    // Device 7 has one Presence and one LevelRequest row.
    QCOMPARE(model.rowCount(), 2);
    auto* command = window_->findChild<QComboBox*>("CommandFilter");
    command->setCurrentIndex(command->findText("Level request"));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.cellText(0, BusMonitorModel::DeviceColumn), QString("7"));
    // Device 0 lifts the device filter, so only the command filter applies: the three LevelRequest
    // rows, one per frame.
    device->setValue(0);
    QCOMPARE(model.rowCount(), 3);
    // Index 0 lifts the command filter too, restoring all 6 rows.
    command->setCurrentIndex(0);
    QCOMPARE(model.rowCount(), 6);

    auto* pause = window_->findChild<QPushButton*>("PauseButton");
    // While paused, new traffic is held back rather than dropped: the count stays at 6 and becomes
    // 12 once the pause is released.
    pause->click();
    traffic();
    QCOMPARE(model.rowCount(), 6);
    pause->click();
    QCOMPARE(model.rowCount(), 12);

    window_->findChild<QPushButton*>("ClearButton")->click();
    QCOMPARE(model.rowCount(), 0);

    // Hidden, the tap is off; shown again, it listens.
    window_->hide();
    QVERIFY(!tap_.listening());
    window_->show();
    QVERIFY(tap_.listening());
}

void TestBusMonitorWindow::save_data()
{
    // One row per way the save can end: a plain name, a name with its own suffix, a cancel, and
    // both answers to the replace question.
    QTest::addColumn<QString>("typed");   // empty: the person cancels
    QTest::addColumn<bool>("exists");     // the file is there already
    QTest::addColumn<int>("answer");      // to the replace question
    QTest::addColumn<QString>("written"); // the file that must hold the rows, if any
    // A name without a suffix is written with .txt added.
    QTest::newRow("name without suffix") << "bus" << false << int(QMessageBox::Yes) << "bus.txt";
    QTest::newRow("name with suffix") << "bus.log" << false << int(QMessageBox::Yes) << "bus.log";
    // The answer is never asked for here, so its value is only a filler.
    QTest::newRow("cancelled") << "" << false << 0 << "";
    QTest::newRow("replace: yes") << "bus.txt" << true << int(QMessageBox::Yes) << "bus.txt";
    QTest::newRow("replace: no") << "bus.txt" << true << int(QMessageBox::No) << "";
}

void TestBusMonitorWindow::save()
{
    QFETCH(QString, typed);
    QFETCH(bool, exists);
    QFETCH(int, answer);
    QFETCH(QString, written);
    traffic();
    // When nothing may be written, the test still checks bus.txt, which must stay absent or keep
    // its old content.
    const QString target = dir_->filePath(written.isEmpty() ? "bus.txt" : written);
    if (exists) {
        QFile file(target);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("before");
    }
    // On the second round the file from the first round already exists, so the queued answer also
    // settles the replace question there.
    for (int run = 1; run <= 2; ++run) {
        prompts_.saveFiles = {typed.isEmpty() ? QString() : dir_->filePath(typed)};
        prompts_.answers = {QMessageBox::StandardButton(answer)};
        window_->save();
        // The chooser is offered the text filter on every save, including a cancelled one.
        QCOMPARE(prompts_.fileFilters.last(), QString("*.txt"));
        if (written.isEmpty()) {
            QCOMPARE(FileText(target), exists ? QString("before") : QString());
        } else {
            QCOMPARE(FileText(target), window_->model().text());
            // Saved rows separate columns with tabs and show the command by its name.
            QVERIFY(FileText(target).contains("\tLevel request\t"));
        }
    }
}

QTEST_MAIN(TestBusMonitorWindow)
#include "tst_busmonitorwindow.moc"
