// SPDX-License-Identifier: GPL-3.0-or-later
#include "FakeSerialLine.h"
#include "ScriptedPrompts.h"
#include "WireFrames.h"
#include "editors/EditorWindow.h"
#include "help/HelpViewer.h"
#include "monitor/BusMonitorWindow.h"
#include "link/WaitPumping.h"
#include "shell/ComSetupDialog.h"
#include "shell/HelpCommands.h"
#include "shell/Language.h"
#include "shell/MainWindow.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QPushButton>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// The titles as shown, without their Alt keys ("&File", "文件(&F)").
QStringList MenuTitles(QMainWindow& window)
{
    // The "(&X)" suffix is removed first. Removing only the ampersands would turn "文件(&F)" into
    // "文件(F)".
    QStringList titles;
    for (QAction* action : window.menuBar()->actions()) {
        QString title = action->text();
        title.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
        titles << title.remove(QLatin1Char('&'));
    }
    return titles;
}
} // namespace

// Each test builds its own windows with makeWindow on a per-test INI file. Settings written by one
// window reach the next one in the same test, but never another test.
class TestMainWindow : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsWithDefaults();
    void closeQuestion_data();
    void closeQuestion();
    void closingEndsEveryOnlineGroup();
    void languageSwitchRelabelsAndPersists();
    void unknownLanguageFlagTurnsOnlyStatusTextsChinese();
    void comSetupListsAvailablePortsAndSaves();
    void comSetupTakesTheShownPort_data();
    void comSetupTakesTheShownPort();
    void statusBarShowsThePortInUse();
    void helpContent_data();
    void helpContent();
    void helpTopics_data();
    void helpTopics();
    void helpFromAnOpenEditorIsUsable_data();
    void helpFromAnOpenEditorIsUsable();
    void escClosesTheBusMonitor();

private:
    std::unique_ptr<MainWindow> makeWindow();
    QString iniPath() const { return dir_->filePath("sorvane.ini"); }

    std::unique_ptr<QTemporaryDir> dir_;
    std::shared_ptr<FakeLineControl> line_;
    // Does not own the prompts: the latest window owns them after makeWindow moves them in, so
    // this pointer is only valid while that window lives.
    ScriptedPrompts* prompts_ = nullptr;
};

void TestMainWindow::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    line_ = std::make_shared<FakeLineControl>();
}

void TestMainWindow::cleanup()
{
    // Only the folder needs resetting, because windows are local to each test.
    dir_.reset();
}

// Unlike the file-commands fixture, this window is neither shown nor given a group window; each
// test shows it if needed.
std::unique_ptr<MainWindow> TestMainWindow::makeWindow()
{
    MainWindowServices services;
    services.settings = std::make_unique<QSettings>(iniPath(), QSettings::IniFormat);
    services.lineFactory = FakeLineFactory(line_);
    auto prompts = std::make_unique<ScriptedPrompts>();
    prompts_ = prompts.get();
    services.prompts = std::move(prompts);
    services.timing.bytePause = std::chrono::microseconds(0);
    // With an empty system list, the COM setup tests see only the ports configured under PORTS in
    // the INI file.
    services.systemPorts = [] { return QStringList(); };
    return std::make_unique<MainWindow>(std::move(services));
}

void TestMainWindow::startsWithDefaults()
{
    auto window = makeWindow();
    window->show();
    // An empty INI file gives port 1 and language 0, and the English entry is checked.
    QCOMPARE(window->state().portNumber, 1);
    QCOMPARE(window->state().language, 0);
    QCOMPARE(window->windowTitle(), QString("Sorvane V2.5B"));
    QCOMPARE(window->width(), 790);
    QCOMPARE(MenuTitles(*window), (QStringList{"File", "Tools", "Window", "Help"}));
    QVERIFY(window->findChild<QAction*>("English")->isChecked());
    QCOMPARE(window->findChild<QLabel*>("Label36")->text(), QString("Program:"));
    // Other tests look these status widgets up by these object names, so they must exist from the
    // start.
    QVERIFY(window->findChild<QLabel*>("RX232TEXT"));
    QVERIFY(window->findChild<QWidget*>("ONLINELED"));
    QVERIFY(window->findChild<QWidget*>("progst1"));
}

void TestMainWindow::closeQuestion_data()
{
    QTest::addColumn<bool>("unsaved");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saves");
    // With nothing unsaved, the scripted Cancel is never used and the window closes. With changes,
    // Cancel keeps it open and visible.
    QTest::newRow("nothing to save asks nothing")
        << false << int(QMessageBox::Cancel) << true << false;
    QTest::newRow("Yes saves, then closes") << true << int(QMessageBox::Yes) << true << true;
    QTest::newRow("No closes") << true << int(QMessageBox::No) << true << false;
    QTest::newRow("Cancel keeps the program") << true << int(QMessageBox::Cancel) << false << false;
}

void TestMainWindow::closeQuestion()
{
    QFETCH(bool, unsaved);
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saves);
    auto window = makeWindow();
    window->show();
    bool saved = false;
    // saveSetup is replaced so a Yes can be seen without any file dialog.
    window->saveSetup = [&saved] { saved = true; };
    window->state().unsavedChanges = unsaved ? FlagOn : 0;
    prompts_->answers = {QMessageBox::StandardButton(answer)};

    // close() returns false when the close is refused, and the window then stays visible.
    QCOMPARE(window->close(), closes);
    QCOMPARE(window->isVisible(), !closes);
    QCOMPARE(saved, saves);
    QCOMPARE(prompts_->asked.size(), unsaved ? 1 : 0);
    if (unsaved) {
        QCOMPARE(prompts_->asked[0].caption, QString("SORVANE"));
        QCOMPARE(prompts_->asked[0].text, QString("Exit this program,Save the change to a file?"));
        QCOMPARE(prompts_->asked[0].icon, QMessageBox::Question);
    }
}

void TestMainWindow::closingEndsEveryOnlineGroup()
{
    auto window = makeWindow();
    window->show();
    auto& state = window->state();
    // Groups 3 and 10 are online, and only group 10 has its window online as well.
    state.groups.slot(3).online = FlagOn;
    state.groups.slot(10).online = FlagOn;
    state.groups.slot(10).windowOnline = FlagOn;
    state.mode.goOnline();
    QVERIFY(window->close());
    // Waits until the link's queue is empty, then pumps events a while longer so late writes reach
    // the fake line.
    QTRY_COMPARE(state.link.framesPending.load(), 0);
    WaitPumping(40);

    const auto packets = PacketsOnWire(line_->takeWritten());
    // Closing sends exactly six packets with the same command, index and single zero data byte.
    // The first three carry 65 and 96 in sub1 and sub2, and the last three carry zeros.
    QCOMPARE(packets.size(), 6);
    for (int i = 0; i < 6; ++i) {
        const auto& p = packets[i];
        QCOMPARE(p.command, 230);
        QCOMPARE(p.index, 0);
        QCOMPARE(p.data, QByteArray(1, 0));
        QCOMPARE(p.sub1, i < 3 ? 65 : 0);
        QCOMPARE(p.sub2, i < 3 ? 96 : 0);
    }
}

void TestMainWindow::languageSwitchRelabelsAndPersists()
{
    {
        auto window = makeWindow();
        window->show();
        window->findChild<QAction*>("Chinese")->trigger();
        QCOMPARE(MenuTitles(*window), (QStringList{"文件", "工具", "窗口", "帮助"}));
        QVERIFY(window->findChild<QAction*>("Chinese")->isChecked());
        QVERIFY(!window->findChild<QAction*>("English")->isChecked());
        QCOMPARE(window->findChild<QAction*>("TileVertical")->toolTip(), QString("垂直平铺"));
        QCOMPARE(window->findChild<QLabel*>("Label36")->text(), QString("程式:"));
    }
    {
        auto window = makeWindow();
        window->show();
        // The Chinese choice is stored as language 100.
        QCOMPARE(window->state().language, 100);
        QCOMPARE(MenuTitles(*window), (QStringList{"文件", "工具", "窗口", "帮助"}));
        window->findChild<QAction*>("English")->trigger();
        QCOMPARE(MenuTitles(*window), (QStringList{"File", "Tools", "Window", "Help"}));
    }
    // Both windows are gone, so the file holds the last choice, English, as 0.
    QSettings settings(iniPath(), QSettings::IniFormat);
    QCOMPARE(settings.value("LANGUAGE/LAN").toInt(), 0);
}

void TestMainWindow::unknownLanguageFlagTurnsOnlyStatusTextsChinese()
{
    {
        // The scope closes the settings, so the value is on disk before the window reads it.
        QSettings settings(iniPath(), QSettings::IniFormat);
        settings.setValue("LANGUAGE/LAN", 5);
    }
    auto window = makeWindow();
    window->show();
    // The unknown value 5 is kept as read. Menus stay English, but status texts such as RX232TEXT
    // come out Chinese.
    QCOMPARE(window->state().language, 5);
    QCOMPARE(MenuTitles(*window), (QStringList{"File", "Tools", "Window", "Help"}));

    auto& state = window->state();
    state.groups.slot(1).online = FlagOn;
    // Group 1 is marked online before the query goes out with Reach::AnyGroup. The receive text is
    // set as soon as it is sent, before any frame drains.
    window->link().SendCommand(PresenceQuery(3), 1, Reach::AnyGroup);
    QCOMPARE(window->findChild<QLabel*>("RX232TEXT")->text(), QString("         接收..."));
    // The link is drained before the window is destroyed.
    QTRY_COMPARE(state.link.framesPending.load(), 0);
}

void TestMainWindow::comSetupListsAvailablePortsAndSaves()
{
    // A pseudo-terminal gives a device path that really opens, so COM7 and COM20 count as
    // available. COM9 points to a path that does not exist and is left out of the list.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    const QString pty = QString::fromLatin1(ptsname(master));
    {
        QSettings settings(iniPath(), QSettings::IniFormat);
        settings.setValue("PORTS/COM7", pty);
        settings.setValue("PORTS/COM9", dir_->filePath("gone"));
        settings.setValue("PORTS/COM20", pty);
    }
    auto window = makeWindow();
    window->show();
    auto* dialog = &window->comSetupDialog();
    QVERIFY(dialog);
    dialog->show();
    auto* list = dialog->findChild<QComboBox*>("ComboBox1");
    // The ports that answer, then the entry that adds a serial device server.
    QCOMPARE(list->count(), 3);
    QCOMPARE(list->itemText(0), "COM7   " + pty);
    QCOMPARE(list->itemText(1), "COM20   " + pty);
    QCOMPARE(list->itemText(2), QString("Network..."));
    // The stored port, COM1, is shown even though it is not in the list.
    QCOMPARE(list->currentText(), QString("COM1"));
    QCOMPARE(dialog->findChild<QLabel*>("Label1")->text(), QString("COM Select:COM1"));

    // Choosing index 1 (COM20) takes effect at once and updates the label.
    emit list->activated(1);
    QCOMPARE(window->state().portNumber, 20);
    QCOMPARE(dialog->findChild<QLabel*>("Label1")->text(), QString("COM Select:COM20"));

    // The port vanished between listing and choosing: port 1.
    ::close(master);
    emit list->activated(0);
    // The failed choice falls back to port 1, and the field shows COM1 again.
    QCOMPARE(window->state().portNumber, 1);
    QCOMPARE(list->currentText(), QString("COM1"));

    emit list->activated(1);
    dialog->reject(); // closed without OK: still stored
    QSettings settings(iniPath(), QSettings::IniFormat);
    // The stored port is 1 because the last choice also fell back once the pseudo-terminal was
    // closed.
    QCOMPARE(settings.value("PATH/RS232").toInt(), 1);
}

void TestMainWindow::comSetupTakesTheShownPort_data()
{
    QTest::addColumn<int>("startPort");
    QTest::addColumn<QString>("typed"); // empty: Enter on what the field shows
    QTest::addColumn<int>("expectedPort");
    QTest::addColumn<QString>("problem"); // empty: the dialog closes
    QTest::newRow("Enter keeps the shown port") << 120 << "" << 120 << "";
    // COM9 is configured but its path is missing. Enter keeps it when it is already shown, yet
    // typing COM9 is refused. Typing accepts any letter case, a space or a bare number, and 256 is
    // outside 1 to 255.
    QTest::newRow("Enter keeps a port that is not there now") << 9 << "" << 9 << "";
    QTest::newRow("typed name") << 1 << "COM120" << 120 << "";
    QTest::newRow("typed in small letters with a space") << 1 << "com 120" << 120 << "";
    QTest::newRow("typed number") << 1 << "120" << 120 << "";
    QTest::newRow("not there") << 120 << "COM9" << 120 << "COM9 is not available on this computer.";
    QTest::newRow("not a port")
        << 120 << "COM12x" << 120
        << "\"COM12x\" is not a port. Type COM and a number from 1 to 255, for example COM3.";
    QTest::newRow("out of range")
        << 120 << "COM256" << 120
        << "\"COM256\" is not a port. Type COM and a number from 1 to 255, for example COM3.";
}

void TestMainWindow::comSetupTakesTheShownPort()
{
    QFETCH(int, startPort);
    QFETCH(QString, typed);
    QFETCH(int, expectedPort);
    QFETCH(QString, problem);
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    {
        QSettings settings(iniPath(), QSettings::IniFormat);
        settings.setValue("PORTS/COM120", QString::fromLatin1(ptsname(master)));
        settings.setValue("PORTS/COM9", dir_->filePath("gone"));
        settings.setValue("PATH/RS232", startPort);
    }
    auto window = makeWindow();
    window->show();
    auto* dialog = &window->comSetupDialog();
    dialog->show();
    // Waits until the dialog is on screen so the key clicks reach the combo's line edit.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto* list = dialog->findChild<QComboBox*>("ComboBox1");
    QCOMPARE(list->currentText(), QString("COM%1").arg(startPort));
    list->setFocus();
    if (!typed.isEmpty()) {
        // Selects everything, so the typed text replaces the shown name instead of being added to
        // it.
        list->lineEdit()->selectAll();
        QTest::keyClicks(list->lineEdit(), typed);
    }
    QTest::keyClick(list->lineEdit(), Qt::Key_Return);

    QCOMPARE(window->state().portNumber, expectedPort);
    // The dialog stays open exactly when the entry is refused, and PortProblem shows why.
    QCOMPARE(dialog->isVisible(), !problem.isEmpty());
    auto* message = dialog->findChild<QLabel*>("PortProblem");
    QVERIFY(message);
    QCOMPARE(message->isVisible(), !problem.isEmpty());
    if (!problem.isEmpty()) {
        QCOMPARE(message->text(), problem);
        dialog->reject();
    }
    QSettings settings(iniPath(), QSettings::IniFormat);
    // The INI file holds the final port in every row; a refused entry leaves the start port
    // stored.
    QCOMPARE(settings.value("PATH/RS232").toInt(), expectedPort);
    QCOMPARE(list->accessibleName(), QString("Serial port"));
    ::close(master);
}

void TestMainWindow::statusBarShowsThePortInUse()
{
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    grantpt(master);
    unlockpt(master);
    {
        QSettings settings(iniPath(), QSettings::IniFormat);
        settings.setValue("PORTS/COM120", QString::fromLatin1(ptsname(master)));
    }
    auto window = makeWindow();
    window->show();
    auto* label = window->findChild<QLabel*>("PortLabel");
    QVERIFY(label);
    QCOMPARE(label->text(), QString("Port: COM1"));

    auto* dialog = &window->comSetupDialog();
    dialog->show();
    auto* list = dialog->findChild<QComboBox*>("ComboBox1");
    // Index 0 is COM120, the only configured port.
    emit list->activated(0);
    QCOMPARE(label->text(), QString("Port: COM120"));
    dialog->accept();

    window->findChild<QAction*>("Chinese")->trigger();
    // Switching the language changes the label's prefix and keeps the port.
    QCOMPARE(label->text(), QString("串行口: COM120"));
    ::close(master);
}

void TestMainWindow::helpContent_data()
{
    QTest::addColumn<bool>("inCurrent");
    QTest::addColumn<bool>("inInstallPath");
    QTest::addColumn<bool>("inProgram");
    // The first folder holding sorvane.chm wins, in this order: the current folder, the install
    // path, then the program folder.
    QTest::newRow("only in the install path") << false << true << false;
    QTest::newRow("in the current folder") << true << false << true;
    QTest::newRow("only beside the program") << false << false << true;
    QTest::newRow("nowhere") << false << false << false;
}

void TestMainWindow::helpContent()
{
    QFETCH(bool, inCurrent);
    QFETCH(bool, inInstallPath);
    QFETCH(bool, inProgram);
    const QString current = dir_->filePath("current");
    const QString install = dir_->filePath("install");
    const QString program = dir_->filePath("program");
    // All three folders exist in every row, so only the copied file differs.
    for (const QString& folder : {current, install, program})
        QDir().mkpath(folder);
    if (inCurrent)
        QVERIFY(QFile::copy(SORVANE_HELP_FIXTURE, current + "/sorvane.chm"));
    if (inInstallPath)
        QVERIFY(QFile::copy(SORVANE_HELP_FIXTURE, install + "/sorvane.chm"));
    if (inProgram)
        QVERIFY(QFile::copy(SORVANE_HELP_FIXTURE, program + "/sorvane.chm"));
    {
        QSettings settings(iniPath(), QSettings::IniFormat);
        // The install path comes from PATH/installpath in the INI file.
        settings.setValue("PATH/installpath", install);
    }
    auto window = makeWindow();
    window->help().currentFolder = current;
    window->help().programFolder = program;
    // This folder is never created, so it can supply no help file.
    window->help().dataFolder = dir_->filePath("share");
    window->findChild<QAction*>("Content")->trigger();

    const bool found = inCurrent || inInstallPath || inProgram;
    QCOMPARE(window->help().viewer().isVisible(), found);
    if (found) {
        const QString opened = window->help().viewer().archive().filePath();
        QCOMPARE(QFileInfo(opened).absolutePath(),
                 inCurrent ? current : (inInstallPath ? install : program));
        QVERIFY(prompts_->asked.isEmpty());
    } else {
        // When no folder has the file, one warning is shown and the viewer stays hidden.
        QCOMPARE(prompts_->asked.size(), 1);
        QCOMPARE(prompts_->asked[0].text, QString("Can not open sorvane.chm."));
        QCOMPARE(prompts_->asked[0].caption, QString("Sorvane"));
        QCOMPARE(prompts_->asked[0].icon, QMessageBox::Warning);
    }
    // Closes the viewer so it does not outlive the window.
    window->help().viewer().closeAll();
}

void TestMainWindow::helpTopics_data()
{
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("keyword");
    // Each topic names a page inside the archive and a keyword.
    QTest::newRow("gain") << int(HelpTopic::Gain) << "gain.htm"
                          << "Gain";
    QTest::newRow("crossover") << int(HelpTopic::Xover) << "xover.htm"
                               << "xover";
    QTest::newRow("PEQ") << int(HelpTopic::Peq) << "peq.htm"
                         << "peq";
    QTest::newRow("delay") << int(HelpTopic::Delay) << "delay.htm"
                           << "delay";
    QTest::newRow("limiter") << int(HelpTopic::Limit) << "limit.htm"
                             << "limit";
    QTest::newRow("new group") << int(HelpTopic::NewGroup) << "Norvik27 2 WAY.htm"
                               << "group";
}

void TestMainWindow::helpTopics()
{
    QFETCH(int, topic);
    QFETCH(QString, file);
    QFETCH(QString, keyword);
    const auto which = HelpTopic(topic);
    QCOMPARE(QString::fromLatin1(HelpTopicOf(which).file), file);
    QCOMPARE(QString::fromLatin1(HelpTopicOf(which).keyword), keyword);

    auto window = makeWindow();
    const QString folder = dir_->filePath("program");
    QDir().mkpath(folder);
    window->help().programFolder = folder;
    // A topic path joins the program folder, a double slash, the archive name, "::/" and the page,
    // for example folder + "//sorvane.chm::/gain.htm".
    QCOMPARE(window->help().topicPath(which), folder + "//sorvane.chm::/" + file);

    // No help file in the program folder: the same message as Content.
    window->help().Topic(which);
    QCOMPARE(prompts_->asked.size(), 1);
    QCOMPARE(prompts_->asked[0].text, QString("Can not open sorvane.chm."));

    QVERIFY(QFile::copy(SORVANE_HELP_FIXTURE, folder + "/sorvane.chm"));
    // With the archive present, Topic shows the viewer and asks nothing more, so the count stays
    // at 1.
    window->help().Topic(which);
    QVERIFY(window->help().viewer().isVisible());
    QCOMPARE(prompts_->asked.size(), 1);
    window->help().viewer().closeAll();
}

void TestMainWindow::helpFromAnOpenEditorIsUsable_data()
{
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("section");
    // Chinese help must open at the "zh" fragment; English opens without one.
    QTest::newRow("English") << int(English) << "";
    QTest::newRow("Chinese") << int(Chinese) << "zh";
}

// The editor waits for its OK while the person reads its help: the viewer
// must take keys and clicks meanwhile, and open at the text in the
// program's language.
void TestMainWindow::helpFromAnOpenEditorIsUsable()
{
    QFETCH(int, language);
    QFETCH(QString, section);
    auto window = makeWindow();
    window->show();
    // The language is chosen before the editor opens, so the viewer picks the matching section.
    window->language().choose(language);
    const QString folder = dir_->filePath("program");
    QDir().mkpath(folder);
    QVERIFY(QFile::copy(SORVANE_HELP_FIXTURE, folder + "/sorvane.chm"));
    window->help().programFolder = folder;
    HelpViewer& viewer = window->help().viewer();

    EditorWindow* editor = window->editorWindow(EditorKind::Gain);
    QVERIFY(editor);
    // Two runs check that help opens again from the same editor after Esc has hidden it.
    for (int run = 1; run <= 2; ++run) {
        bool shownBeside = false;
        bool closedByEsc = false;
        QString fragment;
        // The zero-delay timer runs inside the wait that openFor starts, so the click, the checks
        // and Esc all happen while the editor is waiting.
        QTimer::singleShot(0, this, [&] {
            QTest::mouseClick(editor->findChild<QPushButton*>(QStringLiteral("dxButton2")),
                              Qt::LeftButton);
            // A window the editor blocked would never become active.
            shownBeside = viewer.isVisible() && QTest::qWaitForWindowActive(&viewer);
            fragment = viewer.findChild<QTextBrowser*>(QStringLiteral("HelpBrowser"))
                           ->source()
                           .fragment();
            QTest::keyClick(viewer.windowHandle(), Qt::Key_Escape);
            closedByEsc = viewer.isHidden();
            // accept ends openFor, so the test goes on to its checks.
            editor->accept();
        });
        editor->openFor(1, 2, "High Gain");
        QVERIFY(shownBeside);
        QCOMPARE(fragment, section);
        QVERIFY2(closedByEsc, "the open editor kept the help viewer from taking keys");
    }
    // Sets English back before the window is destroyed.
    window->language().choose(English);
}

void TestMainWindow::escClosesTheBusMonitor()
{
    auto window = makeWindow();
    window->show();
    // The monitor is opened a second time after Esc has hidden it; it must show again, and Esc
    // must hide it again.
    for (int run = 1; run <= 2; ++run) {
        window->findChild<QAction*>("BusMonitor")->trigger();
        auto* monitor = window->findChild<BusMonitorWindow*>();
        QVERIFY(QTest::qWaitForWindowExposed(monitor));
        QTest::keyClick(monitor->windowHandle(), Qt::Key_Escape);
        QVERIFY(monitor->isHidden());
    }
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
