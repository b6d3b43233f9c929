// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeSerialLine.h"
#include "ScriptedPrompts.h"
#include "TestClock.h"
#include "WireFrames.h"
#include "discovery/ConnectSequences.h"
#include "discovery/SearchDialog.h"
#include "editors/EditorWindow.h"
#include "editors/LevelDisplay.h"
#include "groups/GroupWindow.h"
#include "groups/NewGroupDialog.h"
#include "link/WaitPumping.h"
#include "shell/Language.h"
#include "shell/MainWindow.h"
#include "widgets/NumericBox.h"
#include "widgets/SwitchButton.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// The names of the widgets under a window that get a paint event, in order,
// until stop().
class PaintWatch : public QObject
{
public:
    // Collects the widgets once, at construction, so widgets created later go unwatched. The top
    // widget is added too, so a repaint of the window behind the controls is also recorded. The
    // caller's list must outlive the watch.
    PaintWatch(QWidget* top, QStringList& painted) : painted_(painted)
    {
        widgets_ = top->findChildren<QWidget*>();
        widgets_.append(top);
        for (QWidget* widget : widgets_)
            widget->installEventFilter(this);
    }
    // Call this before reading the list; until then each later paint of a watched widget keeps
    // appending to it.
    void stop()
    {
        for (QWidget* widget : widgets_)
            widget->removeEventFilter(this);
    }

protected:
    // Returning false lets every paint go through; the filter only records it. An unnamed widget
    // is recorded by its class name, so an exact comparison of the whole list also catches
    // unexpected paints of unnamed containers.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            const QString name = watched->objectName();
            painted_.append(name.isEmpty() ? watched->metaObject()->className() : name);
        }
        return false;
    }

private:
    // Refers to the caller's list, which the test reads after stop().
    QStringList& painted_;
    QList<QWidget*> widgets_;
};
} // namespace

// Qt Test calls init() before and cleanup() after every test function, so each test starts from a
// new MainWindow on a fresh fake line and an empty settings file.
class TestGroupWindows : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newGroupOffersTheLowestFreeGroup();
    void newGroupWithEveryGroupOpen();
    void panelsByGroup_data();
    void panelsByGroup();
    void arrayGainSlider_data();
    void arrayGainSlider();
    void typedArrayGain();
    void arrayGainWaitsForAnOperation();
    void muteSendsTwice();
    void editorButtonsMakeTheGroupCurrentAndStopTheMeters();
    void levelRepliesRepaintOnlyWhatChanged_data();
    void levelRepliesRepaintOnlyWhatChanged();
    void editorButtonsOpenTheirWindows_data();
    void editorButtonsOpenTheirWindows();
    void statusSetsTheArrayGain();
    void searchFollowsTheLanguage();

private:
    GroupWindow* openGroup(int group);
    QList<WirePacket> sent();

    // Holds the INI file the window's settings write to. cleanup() releases it only after the
    // window, so the file still exists while the window is torn down.
    std::unique_ptr<QTemporaryDir> dir_;
    // Shared with the line factory, so the test reads the bytes the window wrote through whatever
    // line the factory hands it.
    std::shared_ptr<FakeLineControl> line_;
    std::unique_ptr<MainWindow> window_;
};

// Builds the window's services from test doubles: settings in the temporary directory, the fake
// line, scripted prompts, and no system ports. bytePause is zero, so writes are not paced and
// sent() drains quickly.
void TestGroupWindows::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    line_ = std::make_shared<FakeLineControl>();
    MainWindowServices services;
    services.settings = std::make_unique<QSettings>(dir_->filePath("s.ini"), QSettings::IniFormat);
    services.lineFactory = FakeLineFactory(line_);
    services.prompts = std::make_unique<ScriptedPrompts>();
    services.timing.bytePause = std::chrono::microseconds(0);
    services.systemPorts = [] { return QStringList(); };
    window_ = std::make_unique<MainWindow>(std::move(services));
    window_->show();
}

// Clears the unsaved-changes count first, so the window is destroyed with no pending changes
// recorded. The window is destroyed before the directory.
void TestGroupWindows::cleanup()
{
    window_->state().unsavedChanges = 0;
    window_.reset();
    dir_.reset();
}

// Marks the group as online, both in state and in its window, with device 5 as its only member;
// packets sent for the group are then addressed to device 5, as the gain tests check. Stopping the
// timer means only the explicit arrayGainTick() calls drive sending.
GroupWindow* TestGroupWindows::openGroup(int group)
{
    GroupWindow* window = window_->createGroupWindow(group, GroupRadioText(group));
    auto& state = window_->state();
    state.groups.slot(group).online = FlagOn;
    state.groups.slot(group).windowOnline = FlagOn;
    state.groups.slot(group).members = {5};
    // The test ticks the array gain's timer by hand.
    window->arrayGainTimer().stop();
    return window;
}

// Polls every 5 ms, at most 200 times (about one second), until no frames are pending. It then
// waits 30 ms more and decodes whatever the fake line hands over into packets.
QList<WirePacket> TestGroupWindows::sent()
{
    for (int i = 0; i < 200 && window_->state().link.framesPending.load() > 0; ++i)
        WaitPumping(5);
    WaitPumping(30);
    return PacketsOnWire(line_->takeWritten());
}

// With groups 1 and 3 already open, the dialog must hide their radio buttons and preselect 2, the
// lowest free group. The zero-delay timer runs the checks once the dialog is showing, then accepts
// it, letting trigger() return. The new window's title carries the group's ID range, 33~64 for
// group 2, and the group's parameters must start at the defaults.
void TestGroupWindows::newGroupOffersTheLowestFreeGroup()
{
    window_->createGroupWindow(1, "one");
    window_->createGroupWindow(3, "three");
    auto* dialog = &window_->newGroupDialog();
    QVERIFY(dialog);
    QTimer::singleShot(0, dialog, [dialog] {
        QVERIFY(dialog->findChild<QRadioButton*>("RadioButton1")->isHidden());
        QVERIFY(dialog->findChild<QRadioButton*>("RadioButton3")->isHidden());
        QVERIFY(dialog->findChild<QRadioButton*>("RadioButton2")->isChecked());
        QVERIFY(dialog->findChild<QPushButton*>("NewButton")->isEnabled());
        dialog->accept();
    });
    window_->findChild<QAction*>("NewGroup")->trigger();
    GroupWindow* created = window_->groupWindow(2);
    QVERIFY(created);
    QCOMPARE(created->parentWidget()->windowTitle(), QString("Group 2,ID:33~64    Group"));
    QCOMPARE(window_->activeGroupTag(), 2);
    QVERIFY(window_->state().params.group(2) == DefaultGroupParams());
}

// With all ten groups open, no group is free: the New button must be disabled, and after reject()
// the area still holds exactly ten subwindows.
void TestGroupWindows::newGroupWithEveryGroupOpen()
{
    for (int g = 1; g <= 10; ++g)
        window_->createGroupWindow(g, GroupRadioText(g));
    auto* dialog = &window_->newGroupDialog();
    QTimer::singleShot(0, dialog, [dialog] {
        QVERIFY(!dialog->findChild<QPushButton*>("NewButton")->isEnabled());
        dialog->reject();
    });
    window_->findChild<QAction*>("NewGroup")->trigger();
    QCOMPARE(window_->groupArea()->subWindowList().size(), 10);
}

// Each row states which optional controls a group's window has. Groups 1 and 8 have the lamps and
// dx buttons, but group 9 does not. Group 10 lacks the online buttons and instead has the ID box,
// the level switch and SpeedButton3.
void TestGroupWindows::panelsByGroup_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("lamps");
    QTest::addColumn<bool>("onlineButtons");
    QTest::addColumn<bool>("idBox");
    QTest::newRow("group 1") << 1 << true << true << false;
    QTest::newRow("group 8") << 8 << true << true << false;
    QTest::newRow("group 9") << 9 << false << true << false;
    QTest::newRow("group 10") << 10 << false << false << true;
}

// Besides the per-group controls, each window checked must carry the four listed editor buttons
// and an "Array Gain" button.
void TestGroupWindows::panelsByGroup()
{
    QFETCH(int, group);
    QFETCH(bool, lamps);
    QFETCH(bool, onlineButtons);
    QFETCH(bool, idBox);
    GroupWindow* window = window_->createGroupWindow(group, "g");
    QCOMPARE(window->findChild<QWidget*>("kid32") != nullptr, lamps);
    QCOMPARE(window->findChild<QWidget*>("dxButton6") != nullptr, lamps);
    QCOMPARE(window->findChild<QWidget*>("SpeedButton1") != nullptr, onlineButtons);
    QCOMPARE(window->findChild<QWidget*>("SpinEdit1") != nullptr, idBox);
    QCOMPARE(window->findChild<QWidget*>("LEVEL_SWITCH") != nullptr, idBox);
    QCOMPARE(window->findChild<QWidget*>("SpeedButton3") != nullptr, idBox);
    for (const char* name : {"Input_gain_btn", "Input_hpf_btn", "hi_limit_btn", "mi_phase_btn"})
        QVERIFY(window->findChild<QPushButton*>(name));
    QCOMPARE(window->findChild<QPushButton*>("matrix_gain_btn")->text(), QString("Array Gain"));
}

// Maps a slider step to the data bytes the array gain packet must carry.
void TestGroupWindows::arrayGainSlider_data()
{
    QTest::addColumn<int>("step");
    QTest::addColumn<QByteArray>("data");
    QTest::newRow("step 700 is 0 dB") << 700 << QByteArray::fromHex("0000aa");
    QTest::newRow("step 0 is -70 dB") << 0 << QByteArray::fromHex("460055");
    QTest::newRow("step 575") << 575 << QByteArray::fromHex("0c3255");
}

// The slider is first moved from code without a press; a tick after that must send nothing. When
// the target step is 700 the first value is 699, so the later setValue(step) is still a real
// change. The number box shows (step − 700) / 10: 575 gives −12.5, 0 gives −70, and 700 gives 0.
// Two ticks yield one packet: command 0x32, subs 33 and 64 for group 2, and device 5 from
// openGroup.
void TestGroupWindows::arrayGainSlider()
{
    QFETCH(int, step);
    QFETCH(QByteArray, data);
    GroupWindow* window = openGroup(2);
    auto* slider = window->findChild<QSlider*>("Master_ktrack");
    window->findChild<QPushButton*>("matrix_gain_btn")->click();
    QVERIFY(slider->isVisible());
    slider->setValue(step == 700 ? 699 : 700); // a move from code sends nothing
    window->arrayGainTick();
    QVERIFY(sent().isEmpty());

    emit slider->sliderPressed();
    slider->setValue(step);
    emit slider->sliderReleased();
    QCOMPARE(window->findChild<NumericBox*>("master_edit")->value(), (step - 700) / 10.0);
    window->arrayGainTick();
    window->arrayGainTick(); // once only
    const auto packets = sent();
    QCOMPARE(packets.size(), 1);
    QCOMPARE(packets[0].command, 0x32);
    QCOMPARE(packets[0].sub1, 33);
    QCOMPARE(packets[0].sub2, 64);
    QCOMPARE(packets[0].device, 5);
    QCOMPARE(packets[0].data, data);
}

// Typing −12.5 moves the slider to 575, since −12.5 × 10 + 700 = 575. One tick then sends the same
// bytes as the slider row for step 575.
void TestGroupWindows::typedArrayGain()
{
    GroupWindow* window = openGroup(2);
    window->findChild<QPushButton*>("matrix_gain_btn")->click();
    auto* box = window->findChild<NumericBox*>("master_edit");
    emit box->valueEntered(-12.5);
    QCOMPARE(window->findChild<QSlider*>("Master_ktrack")->value(), 575);
    window->arrayGainTick();
    const auto packets = sent();
    QCOMPARE(packets.size(), 1);
    QCOMPARE(packets[0].data, QByteArray::fromHex("0c3255"));
}

// While an operation runs on the bus a moved slider and the mute switch wait
// for its end; then the slider's last value goes out once, and the mute.
void TestGroupWindows::arrayGainWaitsForAnOperation()
{
    // The loop runs twice, so the second pass shows that nothing held from the first operation
    // leaks into the next.
    GroupWindow* window = openGroup(2);
    window->findChild<QPushButton*>("matrix_gain_btn")->click();
    auto* slider = window->findChild<QSlider*>("Master_ktrack");
    auto* mute = window->findChild<SwitchButton*>("SW1");
    for (int run = 1; run <= 2; ++run) {
        // While the operation runs, the slider drag, a tick and two mute clicks put nothing on the
        // wire, and the bus holds a single entry.
        Operate(window_->session(), [&](Operation&) {
            emit slider->sliderPressed();
            slider->setValue(600);
            slider->setValue(575);
            emit slider->sliderReleased();
            window->arrayGainTick();
            mute->click();
            mute->click();
            QVERIFY(sent().isEmpty());
            QCOMPARE(window_->session().bus().heldCount(), 1);
        });
        // After the operation ends, one packet goes out with the last slider value, 575. The next
        // tick sends that gain once more, and the tick after it sends nothing.
        auto packets = sent();
        QCOMPARE(packets.size(), 1); // the mute's last word, the slider's gain
        QCOMPARE(packets[0].data, QByteArray::fromHex("0c3255"));
        window->arrayGainTick();
        packets = sent();
        QCOMPARE(packets.size(), 1);
        QCOMPARE(packets[0].data, QByteArray::fromHex("0c3255"));
        window->arrayGainTick();
        QVERIFY(sent().isEmpty());
    }
}

// Muting disables the slider and sends the same packet twice. Unmuting also sends two packets, the
// first carrying the bytes of the 0 dB row (step 700).
void TestGroupWindows::muteSendsTwice()
{
    GroupWindow* window = openGroup(2);
    window->findChild<QPushButton*>("matrix_gain_btn")->click();
    auto* mute = window->findChild<SwitchButton*>("SW1");
    mute->click();
    QVERIFY(!window->findChild<QSlider*>("Master_ktrack")->isEnabled());
    auto packets = sent();
    QCOMPARE(packets.size(), 2);
    for (const auto& p : packets)
        QCOMPARE(p.data, QByteArray::fromHex("640055"));
    mute->click();
    packets = sent();
    QCOMPARE(packets.size(), 2);
    QCOMPARE(packets[0].data, QByteArray::fromHex("0000aa"));
}

// Opening an editor from a group window must make that group current (3 becomes 10), stop the
// running level display and uncheck the level switch. Each editor opens modally, so a zero-delay
// timer closes it and lets click() return. The requested editors arrive in order: the limiter on
// channel 2, then the crossover on channel 1.
void TestGroupWindows::editorButtonsMakeTheGroupCurrentAndStopTheMeters()
{
    GroupWindow* window = openGroup(10);
    window_->levelDisplay().SetLevelDisplay(true);
    QVERIFY(window_->levelDisplay().started());
    QList<std::pair<EditorKind, int>> requested;
    connect(window, &GroupWindow::editorRequested, this, [&](EditorKind kind, int channel) {
        requested.append({kind, channel});
    });
    QTimer::singleShot(0, this, [] { QApplication::activeModalWidget()->close(); });
    window_->state().groups.current = 3;
    window->findChild<QPushButton*>("hi_limit_btn")->click();
    QCOMPARE(window_->state().groups.current, 10);
    QVERIFY(!window_->levelDisplay().started());
    QVERIFY(!window->findChild<QWidget*>("LEVEL_SWITCH")->property("checked").toBool());
    QTimer::singleShot(0, this, [] { QApplication::activeModalWidget()->close(); });
    window->findChild<QPushButton*>("Input_hpf_btn")->click();
    QCOMPARE(requested, (QList<std::pair<EditorKind, int>>{{EditorKind::Limiter, 2},
                                                           {EditorKind::Crossover, 1}}));
}

void TestGroupWindows::levelRepliesRepaintOnlyWhatChanged_data()
{
    // The level display's readings: input, high, low, degrees, and the idle gauge.
    QTest::addColumn<QList<int>>("first");
    // Each reading is applied first, then the next one is applied under a PaintWatch.
    QTest::addColumn<QList<int>>("next");
    QTest::addColumn<QStringList>("repainted");
    // When false, only the named controls are compared, and other widgets may repaint too. The
    // temperature row is the only one that uses this.
    QTest::addColumn<bool>("nothingElse");
    QTest::newRow("the same reply again")
        << QList<int>{3, 4, 5, 25, 100} << QList<int>{3, 4, 5, 25, 100} << QStringList{} << true;
    QTest::newRow("one meter moves") << QList<int>{3, 4, 5, 25, 100} << QList<int>{3, 4, 6, 25, 100}
                                     << QStringList{"LED4"} << true;
    QTest::newRow("every meter moves")
        << QList<int>{3, 4, 5, 25, 100} << QList<int>{8, 0, 4, 25, 100}
        << QStringList{"LED2", "LED3", "LED4"} << true;
    QTest::newRow("the temperature changes")
        << QList<int>{3, 4, 5, 25, 100} << QList<int>{3, 4, 5, 26, 100}
        << QStringList{"AD7814B", "ad7814A"} << false;
    QTest::newRow("the idle gauge climbs after a command")
        << QList<int>{3, 4, 5, 25, 40} << QList<int>{3, 4, 5, 25, 60} << QStringList{"Gauge1"}
        << true;
    QTest::newRow("cleared twice")
        << QList<int>{0, 0, 0, 0, 100} << QList<int>{0, 0, 0, 0, 100} << QStringList{} << true;
}

// Each poll hands the group-10 window the latest reply, and each 50 ms tick
// the idle counter: only the controls whose reading changed repaint, without
// the window behind them.
void TestGroupWindows::levelRepliesRepaintOnlyWhatChanged()
{
    QFETCH(QList<int>, first);
    QFETCH(QList<int>, next);
    QFETCH(QStringList, repainted);
    QFETCH(bool, nothingElse);

    GroupWindow* window = openGroup(10);
    QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
    const LevelView view = window->levelView();
    // Posted and pending events are flushed after each reading, so any repaint it triggers happens
    // before the caller goes on.
    const auto show = [&view](const QList<int>& reading) {
        view.setMeters(reading[0], reading[1], reading[2]);
        view.setTemperature(reading[3], TemperatureText(reading[3]));
        view.setIdleGauge(reading[4]);
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    };
    view.showDisplay(true);
    show(first);

    QWidget* subWindow = window->parentWidget();
    QStringList painted;
    PaintWatch watch(subWindow, painted);
    show(next);
    watch.stop();
    // For each known control, a recorded paint must match whether the row expects one. When
    // nothingElse is true, the exact list must match too, so neither the window behind the
    // controls nor any other widget may paint.
    for (const char* name : {"LED2", "LED3", "LED4", "AD7814B", "ad7814A", "Gauge1"})
        QCOMPARE(painted.contains(QLatin1String(name)), repainted.contains(QLatin1String(name)));
    if (nothingElse)
        QCOMPARE(painted, repainted);
    // The temperature label must show the text built from the new reading, whether or not it
    // repainted.
    QCOMPARE(window->findChild<QLabel*>("ad7814A")->text(), TemperatureText(next[3]));
}

// Each row names a button, the object name of the modal editor it opens, the channel it edits, and
// the editor's caption in English and in Chinese.
void TestGroupWindows::editorButtonsOpenTheirWindows_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    QTest::newRow("High PEQ") << "hi_peq_btn"
                              << "TForm13" << 2 << "High PEQ"
                              << "高音均衡";
    QTest::newRow("Low PEQ") << "mi_peq_btn"
                             << "TForm13" << 3 << "Low PEQ"
                             << "低音均衡";
    QTest::newRow("Input HPF") << "Input_hpf_btn"
                               << "TForm7" << 1 << "Input HPF"
                               << "输入高通";
    QTest::newRow("High Xover") << "hi_xover_btn"
                                << "TForm7" << 2 << "High Xover"
                                << "高音分频";
    QTest::newRow("Low Xover") << "mi_xover_btn"
                               << "TForm7" << 3 << "Low Xover"
                               << "低音分频";
    QTest::newRow("Input Gain") << "Input_gain_btn"
                                << "LevelWindow" << 1 << "Input Gain"
                                << "输入增益";
    QTest::newRow("High Gain") << "hi_gain_btn"
                               << "LevelWindow" << 2 << "High Gain"
                               << "高音增益";
    QTest::newRow("Low Gain") << "mi_gain_btn"
                              << "LevelWindow" << 3 << "Low Gain"
                              << "低音增益";
    QTest::newRow("High Delay") << "hi_delay_btn"
                                << "TForm9" << 2 << "High Delay"
                                << "高音延时";
    QTest::newRow("Low Delay") << "mi_delay_btn"
                               << "TForm9" << 3 << "Low Delay"
                               << "低音延时";
    QTest::newRow("High Limit") << "hi_limit_btn"
                                << "TForm11" << 2 << "High Limit"
                                << "高音压限";
    QTest::newRow("Low Limit") << "mi_limit_btn"
                               << "TForm11" << 3 << "Low Limit"
                               << "低音压限";
    QTest::newRow("High Phase") << "hi_phase_btn"
                                << "PhaseWindow" << 2 << "High Phase"
                                << "高音相位";
    QTest::newRow("Low Phase") << "mi_phase_btn"
                               << "PhaseWindow" << 3 << "Low Phase"
                               << "低音相位";
}

// Each language is tried in turn. The zero-delay timer inspects the modal editor once it appears,
// records its title, channel and group, and accepts it so click() returns. The group must be 4,
// the group the window was opened for. English is restored at the end.
void TestGroupWindows::editorButtonsOpenTheirWindows()
{
    QFETCH(QString, button);
    QFETCH(QString, window);
    QFETCH(int, channel);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    GroupWindow* group = openGroup(4);
    for (const QString& caption : {english, chinese}) {
        window_->language().choose(caption == english ? English : Chinese);
        QString shown;
        int editing = 0;
        int editingGroup = 0;
        QTimer::singleShot(0, this, [&] {
            auto* editor = qobject_cast<EditorWindow*>(QApplication::activeModalWidget());
            QVERIFY(editor);
            QCOMPARE(editor->objectName(), window);
            shown = editor->windowTitle();
            editing = editor->channel();
            editingGroup = editor->group();
            editor->accept();
        });
        group->findChild<QPushButton*>(button)->click();
        QCOMPARE(shown, caption);
        QCOMPARE(editing, channel);
        QCOMPARE(editingGroup, 4);
    }
    window_->language().choose(English);
    QVERIFY(sent().isEmpty()); // opening and closing an editor sends nothing
}

// A status of (0, 0) places the slider at 700 and (12, 50) at 575. Setting the position through
// the session hook moves the slider, but the following tick sends nothing: a position taken from
// the device is not sent back to it.
void TestGroupWindows::statusSetsTheArrayGain()
{
    QCOMPARE(ArrayGainPositionFromStatus(12, 50), 575);
    QCOMPARE(ArrayGainPositionFromStatus(0, 0), 700);
    GroupWindow* window = openGroup(3);
    window_->session().hooks.setArrayGainPosition(3, 575);
    QCOMPARE(window->findChild<QSlider*>("Master_ktrack")->value(), 575);
    window->arrayGainTick();
    QVERIFY(sent().isEmpty());
}

// After a language switch, the reopened dialog shows its headers and title in Chinese. The text
// put into row 0, column 1 before the switch must be gone: the cell is either removed or empty.
void TestGroupWindows::searchFollowsTheLanguage()
{
    auto* dialog = &window_->searchDialog();
    auto* grid = dialog->findChild<QTableWidget*>("StringGrid1");
    dialog->show();
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QString("Device Count"));
    grid->setItem(0, 1, new QTableWidgetItem("3........OK"));
    dialog->hide();

    window_->language().choose(Chinese);
    dialog->show();
    QCOMPARE(grid->horizontalHeaderItem(0)->text(), QString("设备数量"));
    QCOMPARE(grid->horizontalHeaderItem(1)->text(), QString("地址码+消息"));
    QCOMPARE(dialog->windowTitle(), QString("搜索设备"));
    QVERIFY(!grid->item(0, 1) || grid->item(0, 1)->text().isEmpty());
    dialog->hide();
    window_->language().choose(English);
}

QTEST_MAIN(TestGroupWindows)
#include "tst_groupwindows.moc"
