// SPDX-License-Identifier: GPL-3.0-or-later
// File > Open... and File > Save... on an in-process serial line: what an
// opened file does to the current group's set and to the link in every
// outcome, the refresh question, what Save writes and the overwrite question;
// then the main window's menu, tool button and close question.

#include "FakeSerialLine.h"
#include "OnlineGroup.h"
#include "ScriptedPrompts.h"
#include "editors/DelayEditor.h"
#include "editors/LevelEditor.h"
#include "programs/SetupFiles.h"
#include "session/Session.h"
#include "shell/FileCommands.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// Group becomes the current group in init, so Open and Save act on it; group 1 stays untouched and
// is checked against the defaults. Member is only handed to MarkGroupOnline.
constexpr int Group = 2;
constexpr int Member = 40;

// A file that cannot be opened gives an empty array. A missing file and an empty one therefore
// look the same, and a comparison with the expected bytes fails instead of stopping the test.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Writes bytes as given, without WriteSetupFile, so tests can lay down files of a wrong size or
// content. A failed QVERIFY here leaves only this helper, so the calling test still runs on after
// recording the failure.
void WriteRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A set unlike the defaults in every part an editor shows.
GroupParams EditedParams()
{
    // Each changed value (a level, a mute, a delay, a limiter entry) sits where a loading editor
    // or a packed image would show it. Any part that Open or Save drops then differs from
    // DefaultGroupParams.
    GroupParams p = DefaultGroupParams();
    p.levels[0] = {-37, 0};
    p.levels[1] = {-120, MuteOn};
    p.delay[2] = 125;
    p.limiter[1] = {30, 50, 200, 1000, 0x80 | 12};
    return p;
}

// Gives what the tests expect an opened set to hold: each level whose mute is MuteOn reads back as
// -1000. EditedParams' second level (-120, muted) compares as -1000, while the first stays at -37.
GroupParams AsApplied(GroupParams p)
{
    for (auto& level : p.levels) {
        if (level.mute == MuteOn)
            level.level = -1000;
    }
    return p;
}
} // namespace

// Each slot gets a fresh temporary folder, fake line, link, session and FileCommands from init.
// ScriptedPrompts supplies the chosen file names and button answers and records each question
// asked.
class TestFileCommands : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void openOutcomes_data();
    void openOutcomes();
    void refreshQuestion_data();
    void refreshQuestion();
    void saveWritesTheCurrentGroup();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void saveFailureNamesTheFile();
    void mainWindowCommands();
    void closeQuestionYesSaves();

private:
    // Only valid after init has created dir_.
    QString path(const QString& name) const { return dir_->filePath(name); }
    std::unique_ptr<MainWindow> makeWindow();

    std::unique_ptr<QTemporaryDir> dir_;
    // Shared with the link's line factory, so the test can count how often the port is opened.
    std::shared_ptr<FakeLineControl> line_;
    std::unique_ptr<AppState> state_;
    std::unique_ptr<DeviceLink> link_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<ScriptedPrompts> prompts_;
    std::unique_ptr<FileCommands> files_;
};

// A new folder for each test and data row keeps a file saved by one row from raising the overwrite
// question in the next.
void TestFileCommands::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    line_ = std::make_shared<FakeLineControl>();
    state_ = std::make_unique<AppState>();
    LinkTiming timing;
    // No pause between bytes, so writes to the fake line do not slow the tests.
    timing.bytePause = std::chrono::microseconds(0);
    link_ = std::make_unique<DeviceLink>(*state_, FakeLineFactory(line_), timing);
    state_->groups.current = Group;
    session_ = std::make_unique<Session>(*state_, *link_);
    prompts_ = std::make_unique<ScriptedPrompts>();
    files_ = std::make_unique<FileCommands>(*session_, *prompts_);
}

void TestFileCommands::cleanup()
{
    // Each object goes before the ones it was built from: FileCommands before the session and
    // prompts, the session before the link and state, the link before the state.
    files_.reset();
    session_.reset();
    link_.reset();
    state_.reset();
    prompts_.reset();
    dir_.reset();
}

void TestFileCommands::openOutcomes_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("connected");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<QString>("message"); // shown once, or none when empty

    // In the 352-byte row the file is all zeros and longer than the 288 bytes Save writes, so it
    // is refused with one message. In the cancelled row no name is scripted. gone.Pr2 is never
    // written. In the last row the file applies even though the link is disconnected.
    QTest::newRow("good file") << "good.Pr2" << true << true << "";
    QTest::newRow("352 bytes") << "long.Pr2" << true << false << "File is Error!";
    QTest::newRow("cancelled") << "" << true << false << "";
    QTest::newRow("missing file") << "gone.Pr2" << true << false << "Cannot read the file %1.";
    QTest::newRow("good file, link not connected") << "good.Pr2" << false << true << "";
}

void TestFileCommands::openOutcomes()
{
    QFETCH(QString, file);
    QFETCH(bool, connected);
    QFETCH(bool, applied);
    QFETCH(QString, message);

    // Both fixture files are written for every row, so only the row's chosen name decides the
    // outcome.
    QVERIFY(WriteSetupFile(path("good.Pr2"), PackProgramImage(EditedParams()), nullptr));
    WriteRaw(path("long.Pr2"), QByteArray(352, char(0)));
    MarkGroupOnline(*state_, Group, Member);
    // With windowOnline cleared, the online group does not raise the refresh question, which would
    // add a second entry to asked.
    state_->groups.slot(Group).windowOnline = 0; // no refresh question here
    if (!connected)
        state_->mode.disconnectLink();
    // The port is open before the command, and opens is read after that. Only a reopen done by
    // open() is counted.
    QVERIFY(link_->openPort());
    const int opens = line_->opens;
    const GroupParams before = state_->params.group(Group);

    bool portClosedWhileChoosing = false;
    // Runs while the chooser is up. With a connected link the port must be closed and held at that
    // moment; with a disconnected link it stays open, so the flag stays false.
    prompts_->whileChoosing = [&] {
        portClosedWhileChoosing = !link_->isPortOpen() && state_->mode.portHeld();
    };
    if (!file.isEmpty())
        prompts_->openFiles = {path(file)};
    files_->open();

    QCOMPARE(prompts_->fileFilters, QStringList{"*.Pr2 *.pr2"});
    // In every outcome, refused and missing files included, the link ends as connected as before,
    // not held and open. A connected link is reopened exactly once.
    QCOMPARE(portClosedWhileChoosing, connected);
    QCOMPARE(state_->mode.connected(), connected);
    QVERIFY(!state_->mode.portHeld());
    QVERIFY(link_->isPortOpen());
    QCOMPARE(line_->opens, opens + (connected ? 1 : 0));

    const GroupParams& now = state_->params.group(Group);
    // A refused, missing or cancelled file leaves the set as it was before the command.
    QVERIFY(now == (applied ? AsApplied(EditedParams()) : before));
    QVERIFY(state_->params.group(1) == DefaultGroupParams());

    if (message.isEmpty()) {
        QCOMPARE(prompts_->asked.size(), 0);
    } else {
        QCOMPARE(prompts_->asked.size(), 1);
        const auto& asked = prompts_->asked[0];
        QCOMPARE(asked.caption, QString("Open File"));
        QCOMPARE(asked.buttons, QMessageBox::Ok);
        // The text starts with the full path and a blank line, and a non-empty reason from the
        // system follows. Only the reason's presence is checked, since its wording depends on the
        // platform.
        if (message.contains("%1")) { // the file's name, then the system's reason
            const QString named = message.arg(path(file)) + "\n\n";
            QVERIFY2(asked.text.startsWith(named) && asked.text.size() > named.size(),
                     qPrintable(asked.text));
        } else {
            QCOMPARE(asked.text, message);
        }
    }

    if (applied) {
        // The editors take the opened values when they load.
        LevelEditor levels(*session_);
        // Editors number channels from one: position(1) reads levels[0] (-37), and isMuted(2)
        // reads levels[1], which is muted.
        levels.load(Group, 1);
        QCOMPARE(levels.position(1), -37);
        QVERIFY(!levels.isMuted(1));
        QVERIFY(levels.isMuted(2));
        DelayEditor delay(*session_);
        // Channel 3 is delay[2], which is 125. Read as 1.25 ms, that gives 1.25 × 48 = 60 steps.
        delay.load(Group, 3);
        QCOMPARE(delay.step(), 60); // 1.25 ms in steps of 1/48 ms
    }
}

void TestFileCommands::refreshQuestion_data()
{
    QTest::addColumn<bool>("windowOnline");
    QTest::addColumn<int>("currentProgram");
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("recalledSlot"); // -1: not called

    // A recalledSlot of -1 means storeAndRecall must not run. When currentProgram is 0, OK still
    // recalls, to slot 0.
    QTest::newRow("window offline: not asked") << false << 7 << int(QMessageBox::Ok) << -1;
    QTest::newRow("OK: the current program") << true << 7 << int(QMessageBox::Ok) << 7;
    QTest::newRow("OK before any recall: slot 0") << true << 0 << int(QMessageBox::Ok) << 0;
    QTest::newRow("Cancel") << true << 7 << int(QMessageBox::Cancel) << -1;
}

void TestFileCommands::refreshQuestion()
{
    QFETCH(bool, windowOnline);
    QFETCH(int, currentProgram);
    QFETCH(int, answer);
    QFETCH(int, recalledSlot);

    QVERIFY(WriteSetupFile(path("good.Pr2"), PackProgramImage(EditedParams()), nullptr));
    MarkGroupOnline(*state_, Group, Member);
    // Only windowOnline decides whether the question is asked; the group itself is marked online
    // in every row.
    state_->groups.slot(Group).windowOnline = windowOnline ? FlagOn : 0;
    state_->currentProgram = currentProgram;
    QVERIFY(link_->openPort());

    int recalled = -1;
    bool readyToSend = false;
    // Replaces the real store-and-recall. At call time it checks that the opened set is already
    // applied and the link is connected, released and open, so the recall must come after both.
    files_->storeAndRecall = [&](int slot) {
        recalled = slot;
        // It packs the opened set and sends it.
        readyToSend = state_->params.group(Group) == AsApplied(EditedParams()) &&
                      state_->mode.connected() && !state_->mode.portHeld() && link_->isPortOpen();
    };
    // A single scripted answer, used only when the question is asked.
    prompts_->answers = {QMessageBox::StandardButton(answer)};
    prompts_->openFiles = {path("good.Pr2")};
    files_->open();

    QCOMPARE(prompts_->asked.size(), windowOnline ? 1 : 0);
    if (windowOnline) {
        const auto& asked = prompts_->asked[0];
        QCOMPARE(asked.icon, QMessageBox::Warning);
        QCOMPARE(asked.caption, QString("Open File"));
        QCOMPARE(asked.text, QString("Do you Refresh Amplifier?"));
        QCOMPARE(asked.buttons, QMessageBox::Ok | QMessageBox::Cancel);
    }
    QCOMPARE(recalled, recalledSlot);
    // readyToSend can only become true inside the hook, so the hook must run exactly in the OK
    // rows.
    QCOMPARE(readyToSend, recalledSlot >= 0);
}

void TestFileCommands::saveWritesTheCurrentGroup()
{
    state_->params.group(Group) = EditedParams();
    // The first name has no extension and is saved as show.Pr2. The second names that same file,
    // so saving it asks before replacing.
    for (const char* typed : {"show", "show.Pr2"}) {
        prompts_->saveFiles = {path(typed)};
        QVERIFY(files_->save());
    }
    // Each save shows the chooser once, with the same filter.
    QCOMPARE(prompts_->fileFilters, (QStringList{"*.Pr2 *.pr2", "*.Pr2 *.pr2"}));
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"show.Pr2"});
    // The second save replaced the first after asking.
    QCOMPARE(prompts_->asked.size(), 1);

    const QByteArray bytes = FileBytes(path("show.Pr2"));
    // A saved file is 288 bytes and starts with a fixed ten-character header. state's writeImage
    // holds the same packed bytes after the save.
    QCOMPARE(bytes.size(), 288);
    QCOMPARE(bytes.left(10), QByteArray("  Preset  "));
    QCOMPARE(bytes, ProgramImageBytes(PackProgramImage(EditedParams())));
    QCOMPARE(ProgramImageBytes(state_->writeImage), bytes);

    prompts_->saveFiles.clear(); // a cancelled chooser writes nothing
    QVERIFY(!files_->save());
}

void TestFileCommands::overwriteQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("OK replaces the file") << int(QMessageBox::Ok) << true;
    QTest::newRow("Cancel asks for a name again") << int(QMessageBox::Cancel) << false;
}

void TestFileCommands::overwriteQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, replaced);

    // The old file has a real file's length but different bytes, so only a rewrite changes its
    // content.
    const QByteArray old(288, char(9));
    WriteRaw(path("a.Pr2"), old);
    state_->params.group(Group) = EditedParams();
    const QByteArray packed = ProgramImageBytes(PackProgramImage(EditedParams()));
    prompts_->answers = {QMessageBox::StandardButton(answer)};
    // a exists as a.Pr2 and b does not. After Cancel the chooser is shown again and takes b.
    prompts_->saveFiles = {path("a"), path("b")};

    // Save returns true in both rows: OK writes a.Pr2, while Cancel leads on to writing b.Pr2.
    QVERIFY(files_->save());

    QCOMPARE(prompts_->asked.size(), 1);
    const auto& asked = prompts_->asked[0];
    QCOMPARE(asked.icon, QMessageBox::Warning);
    QCOMPARE(asked.caption, QString("Save file"));
    // The question names the full path with the extension added.
    QCOMPARE(asked.text, path("a.Pr2") + " already existing, Overwrite this file?");
    QCOMPARE(asked.buttons, QMessageBox::Ok | QMessageBox::Cancel);

    QCOMPARE(FileBytes(path("a.Pr2")), replaced ? packed : old);
    // One chooser for OK, two after Cancel.
    QCOMPARE(prompts_->fileFilters.size(), replaced ? 1 : 2);
    QCOMPARE(QFile::exists(path("b.Pr2")), !replaced);
    if (!replaced)
        QCOMPARE(FileBytes(path("b.Pr2")), packed);
}

void TestFileCommands::saveFailureNamesTheFile()
{
    WriteRaw(path("plain.txt"), "text");
    // Writing below a regular file fails on any platform, which gives a save error without needing
    // permission tricks.
    const QString target = path("plain.txt/s.Pr2"); // a file cannot hold files
    prompts_->saveFiles = {target};

    // A failed write returns false and shows one OK-only message: the target path, a blank line
    // and a non-empty reason.
    QVERIFY(!files_->save());
    QCOMPARE(prompts_->asked.size(), 1);
    const auto& asked = prompts_->asked[0];
    QCOMPARE(asked.caption, QString("Save file"));
    QCOMPARE(asked.buttons, QMessageBox::Ok);
    QVERIFY2(asked.text.startsWith(QString("Cannot write the file %1.\n\n").arg(target)),
             qPrintable(asked.text));
    QVERIFY(asked.text.size() > QString("Cannot write the file %1.\n\n").arg(target).size());
}

// Builds a full MainWindow on the fake line, with settings in the temporary folder and no system
// ports. It opens the group window for Group and gives that group the edited set, so later saves
// have known bytes.
std::unique_ptr<MainWindow> TestFileCommands::makeWindow()
{
    MainWindowServices services;
    services.settings = std::make_unique<QSettings>(path("sorvane.ini"), QSettings::IniFormat);
    services.lineFactory = FakeLineFactory(line_);
    auto prompts = std::make_unique<ScriptedPrompts>();
    // The window takes ownership of the prompts; tests reach them through window->prompts().
    services.prompts = std::move(prompts);
    services.timing.bytePause = std::chrono::microseconds(0);
    services.systemPorts = [] { return QStringList(); };
    auto window = std::make_unique<MainWindow>(std::move(services));
    window->show();
    window->createGroupWindow(Group, "two");
    window->state().params.group(Group) = EditedParams();
    return window;
}

void TestFileCommands::mainWindowCommands()
{
    auto window = makeWindow();
    // The cast holds because makeWindow passed in a ScriptedPrompts.
    auto& prompts = static_cast<ScriptedPrompts&>(window->prompts());
    for (const char* name : {"Open", "Save", "SaveButton", "Memory"})
        QVERIFY2(window->findChild<QAction*>(name)->isEnabled(), name);
    // The group window is offline: the memory window does not open.
    window->findChild<QAction*>("Memory")->trigger();
    // The dialog exists as a child but stays hidden.
    QVERIFY(!window->findChild<QDialog*>("TForm17")->isVisible());

    // The menu item saves; the tool button saves and then reopens the port.
    const int opens = line_->opens;
    prompts.saveFiles = {path("menu")};
    window->findChild<QAction*>("Save")->trigger();
    // Save from the menu leaves the port alone; the tool button adds exactly one open.
    QCOMPARE(line_->opens, opens);
    prompts.saveFiles = {path("button")};
    window->findChild<QAction*>("SaveButton")->trigger();
    QCOMPARE(line_->opens, opens + 1);
    const QByteArray packed = ProgramImageBytes(PackProgramImage(EditedParams()));
    QCOMPARE(FileBytes(path("menu.Pr2")), packed);
    QCOMPARE(FileBytes(path("button.Pr2")), packed);

    // Open applies to the group of the active window.
    window->state().params.group(Group) = DefaultGroupParams();
    prompts.openFiles = {path("menu.Pr2")};
    window->findChild<QAction*>("Open")->trigger();
    QVERIFY(window->state().params.group(Group) == AsApplied(EditedParams()));

    // The refresh question's OK goes to the store-and-recall the window is given.
    MarkGroupOnline(window->state(), Group, Member);
    // The refresh question's recall receives currentProgram, 4, as its slot.
    window->state().currentProgram = 4;
    int recalled = -1;
    window->storeAndRecall = [&recalled](int slot) { recalled = slot; };
    prompts.openFiles = {path("menu.Pr2")};
    window->findChild<QAction*>("Open")->trigger();
    QCOMPARE(recalled, 4);
}

void TestFileCommands::closeQuestionYesSaves()
{
    auto window = makeWindow();
    auto& prompts = static_cast<ScriptedPrompts&>(window->prompts());
    // Unlike the close test in tst_mainwindow, saveSetup is not replaced here. Yes goes through
    // the real Save, with its chooser and file.
    window->state().unsavedChanges = FlagOn;
    prompts.answers = {QMessageBox::Yes};
    prompts.saveFiles = {path("atexit")};

    QVERIFY(window->close());
    // Only the close question is asked; atexit.Pr2 is new, so there is no overwrite question.
    QCOMPARE(prompts.asked.size(), 1);
    QCOMPARE(FileBytes(path("atexit.Pr2")), ProgramImageBytes(PackProgramImage(EditedParams())));
}

QTEST_MAIN(TestFileCommands)
#include "tst_filecommands.moc"
