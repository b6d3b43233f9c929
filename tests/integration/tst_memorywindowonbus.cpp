// SPDX-License-Identifier: GPL-3.0-or-later
// The memory window on the simulated bus: the real grid and buttons, found by
// name and clicked, the name dialog answered by typing into it, the message
// boxes and file choosers answered by script; what reaches the devices is
// read from the frame log and what is saved from the files written. The name
// dialog's filter is also tested on its own, without a bus.

#include "EditorsOnBus.h"
#include "programs/MemoryWindow.h"
#include "programs/ProgramNameDialog.h"
#include "shell/Language.h"

#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <memory>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// The caption passed to prepare() for the group; opening() expects it back as the window title for
// group 1.
const QString GroupCaption = QStringLiteral("Group 1,ID:1~32    Group");
// The text the grid shows in column 1 of a slot in use.
const QString InUse = QStringLiteral("\u221A");

// The numbers match the `dxButtonN` object names, so Refresh is dxButton1 and Ok is dxButton8;
// chineseTexts() indexes its list with b - 1.
enum Button { Refresh = 1, Upload, FileDown, SetupDown, Delete, DeleteAll, Save, Ok };

// An image in use named `name` whose input gain is `level` tenths of a dB.
ProgramImage NamedImage(const char* name, int level)
{
    // Starting from the defaults keeps these images apart only by their input gain and name.
    GroupParams params = DefaultGroupParams();
    params.levels[0].level = level;
    ProgramImage image = PackProgramImage(params);
    SetProgramName(image, QByteArray(name));
    return image;
}

bool WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // True only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // An unreadable or missing file reads as an empty array, so it compares unequal to any written
    // image.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Types a text the way an input method delivers it: committed at once.
void Commit(QWidget* widget, const QString& text)
{
    // The commit string goes straight to the widget without key events, so the line edit sees the
    // whole text change in one step, as it would from an input method.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(widget, &event);
}

// The slots the header queries asked for (block 1), in order, repeats folded.
QList<int> HeaderSlots(const QList<LoggedFrame>& frames)
{
    // Only ReadProgramBlock frames with two data bytes, the second being block 1, count as header
    // queries.
    QList<int> asked;
    for (const auto& frame : frames) {
        if (frame.command != Cmd::ReadProgramBlock || frame.data.size() != 2 || frame.data[1] != 1)
            continue;
        // Only back-to-back repeats are folded, so slots asked as 3, 3, 4, 3 give 3, 4, 3.
        if (asked.isEmpty() || asked.last() != frame.data[0])
            asked.append(frame.data[0]);
    }
    return asked;
}

// The program written by WriteProgramBlock frames to one device, block by block.
QByteArray Written(const QList<LoggedFrame>& frames, int device, int slot)
{
    // Starts zero-filled; a later write of the same block replaces the earlier one.
    QByteArray image(ProgramImageSize, '\0');
    QList<int> blocks;
    for (const auto& frame : frames) {
        if (frame.command != Cmd::WriteProgramBlock || frame.device != device ||
            frame.data.size() != 2 + ProgramBlockSize || frame.data[0] != slot)
            continue;
        const int block = frame.data[1];
        // A block number outside 1..ProgramBlockCount makes the whole result empty.
        if (block < 1 || block > ProgramBlockCount)
            return {};
        image.replace((block - 1) * ProgramBlockSize, ProgramBlockSize,
                      frame.data.mid(2, ProgramBlockSize));
        if (!blocks.contains(block))
            blocks.append(block);
    }
    // The image is returned only when every block number was seen; a partial write gives an empty
    // array, which never equals a full image.
    return blocks.size() == ProgramBlockCount ? image : QByteArray();
}

// Extends the online bus fixture with the memory window, lookups of its controls by object name,
// and a scripted answer to the name dialog.
struct MemoryOnBus : EditorsOnBus {
    std::unique_ptr<MemoryWindow> window;
    QStringList nameBoxShown; // Edit1's text each time the name dialog appeared

    // The window is built only after the link is online, and it uses the fixture's session and
    // scripted prompts.
    bool startWindow(const QStringList& extraArguments = {})
    {
        if (!startOnline(extraArguments))
            return false;
        window = std::make_unique<MemoryWindow>(*session, prompts);
        return true;
    }

    // Opens the window for the group as "Memory..." does, without waiting for
    // it to close; the panel's timer is left to the test.
    bool open(int group = EditorGroup)
    {
        // prepare() refuses when the group or link does not allow the window; opening() shows
        // which combinations do.
        if (!window->prepare(group, GroupCaption))
            return false;
        window->show();
        window->activateWindow();
        // With the panel timer stopped, the panel changes only when a test calls tick() itself.
        window->panelTimer().stop();
        return QTest::qWaitForWindowActive(window.get());
    }

    void close()
    {
        // OK closes the window, and finish() then completes the close the way the caller of
        // "Memory..." would.
        QTest::mouseClick(button(Ok), Qt::LeftButton);
        window->finish();
    }

    // findChild returns null when no child has that name, so a renamed control fails at its first
    // use.
    template <typename T> T* control(const QString& name) { return window->findChild<T*>(name); }
    QPushButton* button(int number)
    {
        return control<QPushButton>(QStringLiteral("dxButton%1").arg(number));
    }
    QTableWidget* grid() { return control<QTableWidget>(QStringLiteral("StringGrid1")); }
    QLabel* panel() { return control<QLabel>(QStringLiteral("Panel2")); }

    // Grid rows are counted from 0 and slots from 1, so slot 1 is row 0; the three columns are
    // number, in-use mark and name.
    QStringList row(int slot)
    {
        QStringList cells;
        for (int column = 0; column < 3; ++column)
            cells << grid()->item(slot - 1, column)->text();
        return cells;
    }

    void selectSlot(int slot)
    {
        // Clicks the centre of the slot's name cell so the grid's own selection handling runs.
        const QRect cell = grid()->visualItemRect(grid()->item(slot - 1, NameColumn));
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
    }

    // Clicks the button with the slot selected; the action has ended when
    // this returns.
    void click(int number, int slot = 1)
    {
        selectSlot(slot);
        QTest::mouseClick(button(number), Qt::LeftButton);
    }

    // The next time the name dialog shows, types `typed` over its text and
    // presses OK, or, without a text, closes it with Escape.
    void answerNameDialog(const std::optional<QString>& typed)
    {
        // The dialog is shown inside the button's action, so the answer has to come from a timer
        // firing in that dialog's event loop.
        ProgramNameDialog* dialog = &window->nameDialog();
        // Parenting the timer to the dialog ensures it is deleted with the dialog if it never
        // fires.
        auto* timer = new QTimer(dialog);
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, dialog, [this, dialog, timer, typed] {
            // Ticks before the dialog appears do nothing; the timer keeps polling every 5 ms.
            if (!dialog->isVisible())
                return;
            // Stopped and released on the first visible tick, so each call answers exactly one
            // showing.
            timer->stop();
            timer->deleteLater();
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"));
            // The box's text is recorded before anything is typed, so tests can check what the
            // dialog offered.
            nameBoxShown << edit->text();
            if (!typed) {
                QTest::keyClick(dialog, Qt::Key_Escape);
                return;
            }
            // Selecting everything first makes the typed text replace the old name instead of
            // adding to it.
            edit->selectAll();
            QTest::keyClicks(edit, *typed);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QStringLiteral("dxButton1")),
                              Qt::LeftButton);
        });
        timer->start();
    }
};
} // namespace

class TestMemoryWindowOnBus : public QObject
{
    Q_OBJECT
private slots:
    void nameFilter_data();
    void nameFilter();
    void nameDialogWhileTyping();
    void opening_data();
    void opening();
    void refreshListsSlotsInUse();
    void closingDuringRefreshStopsAfterTheCurrentSlot();
    void uploadThatChangesNothing_data();
    void uploadThatChangesNothing();
    void uploadRecallsAndApplies();
    void fileDown_data();
    void fileDown();
    void setupDownStoresPaddedName();
    void deleteAsksFirst_data();
    void deleteAsksFirst();
    void saveOneFilePerMember();
    void saveOfEmptySlotIsRefused();
    void saveAsksBeforeReplacing();
    void saveSkipsAMemberThatDoesNotAnswer();
    void deleteAllSlotBySlotOverMembers();
    void currentProgramPanel();
    void chineseTexts();
};

// Each row gives the last accepted text, the text after an edit, and what the box should then
// show: either the edit or, if refused, the last accepted text.
void TestMemoryWindowOnBus::nameFilter_data()
{
    QTest::addColumn<QString>("lastAccepted");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("shown");

    QTest::newRow("ascii") << "Preset"
                           << "Preset 1"
                           << "Preset 1";
    QTest::newRow("deleted") << "Preset"
                             << "Prese"
                             << "Prese";
    // A character with code 128 is kept, but code 129, "é" and a Chinese character make the box
    // fall back to the last accepted text.
    QTest::newRow("code 128") << "Show" << QString("Show") + QChar(128)
                              << QString("Show") + QChar(128);
    QTest::newRow("code 129") << "Show" << QString("Show") + QChar(129) << "Show";
    QTest::newRow("latin") << "Caf"
                           << "Café"
                           << "Caf";
    QTest::newRow("chinese") << "Show "
                             << "Show 中"
                             << "Show ";
    // With nothing accepted yet, a refused edit leaves the box empty.
    QTest::newRow("after showing") << ""
                                   << "中"
                                   << "";
}

void TestMemoryWindowOnBus::nameFilter()
{
    QFETCH(QString, lastAccepted);
    QFETCH(QString, edited);
    QFETCH(QString, shown);
    QCOMPARE(ProgramNameAfterEdit(lastAccepted, edited), shown);
}

// Typed into the real dialog: a Chinese character is taken back at once; the
// first refused change after showing empties the box; the length limit
// follows the setter; OK gives the name, Escape nothing; the text stays.
void TestMemoryWindowOnBus::nameDialogWhileTyping()
{
    ProgramNameDialog dialog;
    auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("Edit1"));
    auto* ok = dialog.findChild<QPushButton*>(QStringLiteral("dxButton1"));
    QVERIFY(edit && ok);
    // A fresh dialog starts with "Preset " in its box.
    QCOMPARE(edit->text(), QString("Preset "));
    QCOMPARE(dialog.windowTitle(), QString("Program Name"));
    QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
             QString("Enter Program Name:"));
    QCOMPARE(ok->text(), QString("OK"));

    for (int run = 1; run <= 2; ++run) {
        // The limit and name are set again on each run because run 1 raises the limit at the end.
        dialog.setMaxNameLength(NameLengthInMemoryWindow);
        dialog.setName(QStringLiteral("Preset "));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // Puts the cursor after the 7 characters of "Preset ", at the end of the text.
        edit->setCursorPosition(7);
        Commit(edit, QStringLiteral("中"));
        QCOMPARE(edit->text(), QString()); // nothing accepted since it showed
        QTest::keyClicks(edit, "Show");
        Commit(edit, QStringLiteral("音"));
        QCOMPARE(edit->text(), QString("Show"));
        // "Show" plus " 1234567" would be 12 characters; the memory window's limit cuts it to the
        // 10 of "Show 12345".
        QTest::keyClicks(edit, " 1234567");
        QCOMPARE(edit->text(), QString("Show 12345"));
        dialog.setMaxNameLength(NameLengthElsewhere);
        // With the other limit, 10 + 3 characters are cut to the 12 of "Show 1234567", so that
        // limit is 12.
        QTest::keyClicks(edit, "678");
        QCOMPARE(edit->text(), QString("Show 1234567"));
        // Hidden between runs so the second showing repeats the same steps from a new show.
        dialog.hide();
    }

    // The click is queued to run once ask() is inside its own event loop; ask() then returns the
    // accepted text.
    QTimer::singleShot(0, &dialog, [ok] { QTest::mouseClick(ok, Qt::LeftButton); });
    QVERIFY(dialog.ask() == std::optional<QString>("Show 1234567"));
    // Escape makes ask() return no value, yet name() still holds the last accepted text.
    QTimer::singleShot(0, &dialog, [&dialog] { QTest::keyClick(&dialog, Qt::Key_Escape); });
    QVERIFY(!dialog.ask());
    QCOMPARE(dialog.name(), QString("Show 1234567"));
}

void TestMemoryWindowOnBus::opening_data()
{
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("transmitEnabled");
    QTest::addColumn<bool>("groupOnline");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<QString>("caption");

    QTest::newRow("group 1") << 1 << true << true << true << GroupCaption;
    QTest::newRow("group 1 offline") << 1 << true << false << false << QString();
    QTest::newRow("no transmission") << 1 << false << true << false << QString();
    // The single-device group opens with its own caption instead of GroupCaption.
    QTest::newRow("single device") << 10 << true << true << true << "Memory Precinct";
    QTest::newRow("single device offline") << 10 << true << false << false << QString();
}

// Opening goes by the link and the group.
void TestMemoryWindowOnBus::opening()
{
    QFETCH(int, group);
    QFETCH(bool, transmitEnabled);
    QFETCH(bool, groupOnline);
    QFETCH(bool, opens);
    QFETCH(QString, caption);

    MemoryOnBus bus;
    QVERIFY(bus.startWindow());
    auto& state = bus.state;
    // The single-device group is put online first; the group under test is then set up, so the
    // single-device group's flag can be overridden below.
    MarkGroupOnline(state, SingleDeviceGroup, EditorDevice);
    auto& slot = state.groups.slot(group);
    slot.online = groupOnline ? FlagOn : 0;
    // For the single-device group the window flag is always on, so in "single device offline" only
    // `online` is off, and that alone keeps the window from opening.
    slot.windowOnline = group == SingleDeviceGroup ? FlagOn : slot.online;
    if (!transmitEnabled)
        state.mode.disableTransmit();
    for (int run = 1; run <= 2; ++run) {
        // Opened twice so a window closed once can be prepared and shown again.
        QCOMPARE(bus.open(group), opens);
        if (!opens)
            continue;
        QCOMPARE(bus.window->windowTitle(), caption);
        // At rest the progress bar is hidden and all eight buttons are enabled.
        QVERIFY(!bus.control<QProgressBar>(QStringLiteral("ProgressBar1"))->isVisible());
        for (int b = Refresh; b <= Ok; ++b)
            QVERIFY(bus.button(b)->isEnabled());
        bus.close();
        QVERIFY(!bus.window->isVisible());
    }
}

// Slots 1 to 3 in use: their rows show the mark and the name as stored (10
// characters); the other rows only their number. Every slot is asked in turn.
void TestMemoryWindowOnBus::refreshListsSlotsInUse()
{
    MemoryOnBus bus;
    QVERIFY(bus.startWindow(
        {"--preset", "5:1:Show one", "--preset", "5:2:Two", "--preset", "5:3:Speech A"}));
    QVERIFY(bus.open());
    QList<int> allSlots;
    for (int slot = 1; slot <= ProgramSlotCount; ++slot)
        allSlots << slot;
    for (int run = 1; run <= 2; ++run) {
        // Frames logged before the click are skipped, so only this refresh is checked.
        const int from = int(bus.log->frames().size());
        // Slot 7 is selected, but the refresh still asks every slot from 1, and afterwards the
        // selection rests on the last slot.
        bus.click(Refresh, 7);
        QCOMPARE(HeaderSlots(bus.framesSince(from)), allSlots);
        // Names are shown padded to 10 characters; "Two" gets 7 trailing spaces.
        QCOMPARE(bus.row(1), QStringList({"1", InUse, "Show one  "}));
        QCOMPARE(bus.row(2), QStringList({"2", InUse, "Two       "}));
        QCOMPARE(bus.row(3), QStringList({"3", InUse, "Speech A  "}));
        for (int slot = 4; slot <= ProgramSlotCount; ++slot)
            QCOMPARE(bus.row(slot), QStringList({QString::number(slot), "", ""}));
        QCOMPARE(bus.window->selectedSlot(), ProgramSlotCount);
        QVERIFY(bus.grid()->isEnabled());
        QVERIFY(bus.button(Upload)->isEnabled());
        QVERIFY(bus.window->isVisible());
    }
    bus.close();
}

// OK pressed, or the window closed with Escape, while the refresh waits for a
// slot: the refresh ends after that slot and the rows after it stay bare.
void TestMemoryWindowOnBus::closingDuringRefreshStopsAfterTheCurrentSlot()
{
    MemoryOnBus bus;
    QVERIFY(bus.startWindow({"--preset", "5:9:Late"}));
    for (int run = 1; run <= 2; ++run) {
        // Run 1 closes with OK after slot 3, and run 2 closes with Escape after slot 5.
        const int closeAfter = run == 1 ? 3 : 5;
        QVERIFY(bus.open());
        const int from = int(bus.log->frames().size());
        QTimer closer;
        closer.setInterval(2);
        // Polls every 2 ms while the refresh runs inside the click. Once the selection, which
        // follows the slot being asked, reaches closeAfter, it stops itself and closes the window.
        QObject::connect(&closer, &QTimer::timeout, &closer, [&] {
            if (bus.window->selectedSlot() < closeAfter)
                return;
            closer.stop();
            if (run == 1)
                QTest::mouseClick(bus.button(Ok), Qt::LeftButton);
            else
                QTest::keyClick(bus.window.get(), Qt::Key_Escape);
        });
        bus.selectSlot(1);
        closer.start();
        // The click returns only when the refresh has ended, so the closer must already have
        // fired.
        QTest::mouseClick(bus.button(Refresh), Qt::LeftButton);
        QVERIFY(!closer.isActive());
        QVERIFY(!bus.window->isVisible());
        // finish() runs after the window is hidden, as it does after OK.
        bus.window->finish();

        const QList<int> asked = HeaderSlots(bus.framesSince(from));
        // Either closeAfter slots or one more may have been asked; with closeAfter = 3, 3 or 4
        // header queries pass.
        QVERIFY2(asked.size() == closeAfter || asked.size() == closeAfter + 1,
                 qPrintable(QString::number(asked.size())));
        // Every row after the last slot asked must still show only its number.
        for (int slot = int(asked.size()) + 1; slot <= ProgramSlotCount; ++slot)
            QCOMPARE(bus.row(slot), QStringList({QString::number(slot), "", ""}));
    }
}

void TestMemoryWindowOnBus::uploadThatChangesNothing_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("asked");

    // Slot 4 is empty, so no question is asked; slot 1 holds the preset, and the question is
    // answered No.
    QTest::newRow("empty slot") << 4 << false;
    QTest::newRow("answered No") << 1 << true;
}

// Only the header is read; no program read, no recall; the editor's set, the
// current program and the window stay as they were.
void TestMemoryWindowOnBus::uploadThatChangesNothing()
{
    QFETCH(int, slot);
    QFETCH(bool, asked);

    MemoryOnBus bus;
    QVERIFY(bus.startWindow({"--preset", "5:1:Loud"}));
    // A non-default level, so any program applied to the editor's set would show in the comparison
    // below.
    bus.state.params.group(EditorGroup).levels[1].level = -35;
    const GroupParams before = bus.state.params.group(EditorGroup);
    // A current program that neither case may change.
    bus.state.currentProgram = 7;
    QVERIFY(bus.open());
    for (int run = 1; run <= 2; ++run) {
        bus.prompts.asked.clear();
        bus.prompts.answers = {QMessageBox::No};
        const int from = int(bus.log->frames().size());
        bus.click(Upload, slot);
        const auto frames = bus.framesSince(from);
        // Only the selected slot's header is asked, and every frame sent is a block read, so no
        // program read and no recall happen.
        QCOMPARE(HeaderSlots(frames), QList<int>{slot});
        for (const auto& frame : frames)
            QCOMPARE(frame.command, int(Cmd::ReadProgramBlock));
        QCOMPARE(bus.prompts.asked.size(), asked ? 1 : 0);
        if (asked) {
            const auto& question = bus.prompts.asked[0];
            QCOMPARE(question.caption, QString("Upload"));
            QCOMPARE(question.text, QString("Do you Refresh Amplifier and interface?"));
            QCOMPARE(question.icon, QMessageBox::Question);
            QCOMPARE(question.buttons, QMessageBox::Yes | QMessageBox::No);
        }
        QVERIFY(bus.state.params.group(EditorGroup) == before);
        QCOMPARE(bus.state.currentProgram, 7);
        QVERIFY(bus.programName.isEmpty());
        QVERIFY(bus.window->isVisible());
    }
    bus.close();
}

// Answered Yes: the whole program is read, recalled in the device (16 s),
// applied to the group's set and named in the toolbar; the window closes.
void TestMemoryWindowOnBus::uploadRecallsAndApplies()
{
    MemoryOnBus bus;
    // The image is written to a file and loaded into device 5's slot 2 through the simulator's
    // --program option.
    const QString file = bus.dir.filePath("two.Pr2");
    const ProgramImage image = NamedImage("Upload two", -123);
    QVERIFY(WriteFile(file, ProgramImageBytes(image)));
    QVERIFY(bus.startWindow({"--program", "5:2:" + file}));
    GroupParams expected = DefaultGroupParams();
    ApplyProgramImage(image, expected);
    // The expected set must differ from the defaults, or applying it could not be seen.
    QVERIFY(!(expected == DefaultGroupParams()));

    for (int run = 1; run <= 2; ++run) {
        // The set, program number and name are cleared before each run, so run 2 has to apply
        // everything again.
        bus.state.params.ResetGroupParams(EditorGroup);
        bus.state.currentProgram = 0;
        bus.programName.clear();
        bus.prompts.answers = {QMessageBox::Yes};
        QVERIFY(bus.open());
        const int from = int(bus.log->frames().size());
        bus.click(Upload, 2);
        // Answering Yes closes the window by itself, and finish() completes the close.
        QVERIFY(!bus.window->isVisible());
        bus.window->finish();

        const auto recalls = bus.framesWith(Cmd::RecallProgram, from);
        QCOMPARE(recalls.size(), 1);
        // The recall carries one data byte, the slot number 2, and goes to the editor's device.
        QCOMPARE(recalls[0].data, QByteArray(1, '\2'));
        QCOMPARE(recalls[0].device, EditorDevice);
        QVERIFY(bus.state.params.group(EditorGroup) == expected);
        QCOMPARE(bus.state.currentProgram, 2);
        QCOMPARE(bus.programName, QString("Upload two"));
        // The image read from the device is kept in the state unchanged.
        QVERIFY(bus.state.readImage == image);
    }
}

void TestMemoryWindowOnBus::fileDown_data()
{
    QTest::addColumn<int>("length"); // 0: no such file
    QTest::addColumn<bool>("nameAsked");
    QTest::addColumn<bool>("written");

    // The 288-byte file is the row expected to be written; a 352-byte file still asks for a name
    // but writes nothing; a missing file asks nothing.
    QTest::newRow("setup file") << 288 << true << true;
    QTest::newRow("352 bytes") << 352 << true << false;
    QTest::newRow("missing file") << 0 << false << false;
}

// A setup file goes into the slot under the name typed over the file's own; a
// file of another length is not written after the name dialog; a file that
// cannot be opened is named in a message.
void TestMemoryWindowOnBus::fileDown()
{
    QFETCH(int, length);
    QFETCH(bool, nameAsked);
    QFETCH(bool, written);

    MemoryOnBus bus;
    QVERIFY(bus.startWindow());
    const QString path = bus.dir.filePath("show.Pr2");
    ProgramImage image = PackProgramImage(DefaultGroupParams());
    // A non-default byte, so the test sees that the file's content reaches the device as it is
    // apart from the name.
    image[30] = 77; // any content the device must get unchanged
    QByteArray bytes = ProgramImageBytes(image);
    // Truncates or pads with 0x01 bytes to the row's length; a length of 0 leaves no file to open.
    bytes.resize(length, '\1');
    if (length > 0)
        QVERIFY(WriteFile(path, bytes));
    // The expected image carries "Mix", the name typed over the file's own.
    SetProgramName(image, "Mix");
    QVERIFY(bus.open());

    for (int run = 1; run <= 2; ++run) {
        bus.nameBoxShown.clear();
        bus.prompts.asked.clear();
        bus.prompts.fileFilters.clear();
        // The scripted file chooser answers with this path.
        bus.prompts.openFiles = {path};
        if (nameAsked)
            bus.answerNameDialog(QStringLiteral("Mix"));
        const int from = int(bus.log->frames().size());
        bus.click(FileDown, 3);
        const auto frames = bus.framesSince(from);

        QCOMPARE(bus.prompts.fileFilters, QStringList({"*.Pr2 *.pr2"}));
        QCOMPARE(bus.nameBoxShown.size(), nameAsked ? 1 : 0);
        // Only when the file has the full image size does the name box offer the file's own name,
        // "  Preset  ".
        if (length == ProgramImageSize)
            QCOMPARE(bus.nameBoxShown[0], QString("  Preset  "));
        QCOMPARE(Written(frames, EditorDevice, 3),
                 written ? ProgramImageBytes(image) : QByteArray());
        if (!written) {
            QVERIFY(bus.framesWith(Cmd::WriteProgramBlock, from).isEmpty());
            QCOMPARE(bus.row(3), QStringList({"3", "", ""}));
        } else {
            QCOMPARE(bus.row(3), QStringList({"3", InUse, "Mix       "}));
        }
        // A missing file gives exactly one message, and it names the path in native separators.
        QCOMPARE(bus.prompts.asked.size(), length == 0 ? 1 : 0);
        if (length == 0)
            QVERIFY(bus.prompts.asked[0].text.contains(QDir::toNativeSeparators(path)));
        QVERIFY(bus.grid()->isEnabled());
    }
    bus.close();
}

// The group's set goes into the slot under the typed name padded to 10
// characters; a cancelled name dialog writes nothing.
void TestMemoryWindowOnBus::setupDownStoresPaddedName()
{
    MemoryOnBus bus;
    QVERIFY(bus.startWindow());
    auto& params = bus.state.params.group(EditorGroup);
    // Non-default level and delay, so the stored image is not just the defaults.
    params.levels[2].level = -61;
    params.delay[1] = 125;
    ProgramImage expected = PackProgramImage(params);
    SetProgramName(expected, "Live");
    // SetProgramName pads "Live" with 6 spaces to 10 characters.
    QCOMPARE(ProgramName(expected), QString("Live      "));
    QVERIFY(bus.open());

    for (int run = 1; run <= 2; ++run) {
        // The first attempt cancels the dialog with Escape, and no block may be written.
        bus.answerNameDialog(std::nullopt);
        int from = int(bus.log->frames().size());
        bus.click(SetupDown, 4);
        QVERIFY(bus.framesWith(Cmd::WriteProgramBlock, from).isEmpty());

        bus.answerNameDialog(QStringLiteral("Live"));
        from = int(bus.log->frames().size());
        bus.click(SetupDown, 4);
        QCOMPARE(Written(bus.framesSince(from), EditorDevice, 4), ProgramImageBytes(expected));
        QCOMPARE(bus.row(4), QStringList({"4", InUse, "Live      "}));
    }
    // The box kept the last name; its text stays for the next use.
    QCOMPARE(bus.window->nameDialog().name(), QString("Live"));
    // The name limit is the memory window's while it is open, and closing puts back the limit used
    // elsewhere.
    QCOMPARE(bus.window->nameDialog().maxNameLength(), NameLengthInMemoryWindow);
    bus.close();
    QCOMPARE(bus.window->nameDialog().maxNameLength(), NameLengthElsewhere);
}

void TestMemoryWindowOnBus::deleteAsksFirst_data()
{
    QTest::addColumn<QMessageBox::StandardButton>("answer");
    QTest::addColumn<bool>("deleted");

    QTest::newRow("OK") << QMessageBox::Ok << true;
    QTest::newRow("Cancel") << QMessageBox::Cancel << false;
}

void TestMemoryWindowOnBus::deleteAsksFirst()
{
    QFETCH(QMessageBox::StandardButton, answer);
    QFETCH(bool, deleted);

    MemoryOnBus bus;
    QVERIFY(bus.startWindow({"--preset", "5:6:Gone soon"}));
    QVERIFY(bus.open());
    for (int run = 1; run <= 2; ++run) {
        bus.prompts.asked.clear();
        bus.prompts.answers = {answer};
        const int from = int(bus.log->frames().size());
        bus.click(Delete, 6);
        bus.framesSince(from);
        // The question comes only while slot 6 holds a program: each run of the Cancel row, but
        // only run 1 of the OK row.
        const bool inUseBefore = run == 1 || !deleted;
        QCOMPARE(bus.prompts.asked.size(), inUseBefore ? 1 : 0);
        if (inUseBefore) {
            const auto& question = bus.prompts.asked[0];
            QCOMPARE(question.caption, QString("Delete program"));
            QCOMPARE(question.text, QString("Delete this program?"));
            QCOMPARE(question.icon, QMessageBox::Warning);
            QCOMPARE(question.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        }
        const auto deletes = bus.framesWith(Cmd::DeleteProgram, from);
        // Delete frames appear only in run 1 of the OK row; each carries the slot number 6 as its
        // single data byte.
        QCOMPARE(deletes.isEmpty(), !(deleted && run == 1));
        for (const auto& frame : deletes)
            QCOMPARE(frame.data, QByteArray(1, '\6'));
        QCOMPARE(bus.row(6),
                 deleted ? QStringList({"6", "", ""}) : QStringList({"6", InUse, "Gone soon "}));
    }
    bus.close();
}

// Group 1 with members 5 and 9: slot 2 saved as "a" gives a_5.Pr2 and
// a_9.Pr2, each the program of that member, and no a.Pr2. Saving again
// replaces them without a question.
void TestMemoryWindowOnBus::saveOneFilePerMember()
{
    MemoryOnBus bus;
    const ProgramImage five = NamedImage("Five", -50);
    const ProgramImage nine = NamedImage("Nine", 40);
    const QString fiveFile = bus.dir.filePath("five.img");
    const QString nineFile = bus.dir.filePath("nine.img");
    QVERIFY(WriteFile(fiveFile, ProgramImageBytes(five)));
    QVERIFY(WriteFile(nineFile, ProgramImageBytes(nine)));
    QVERIFY(bus.startWindow(
        {"--ids", "5,9", "--program", "5:2:" + fiveFile, "--program", "9:2:" + nineFile}));
    // Two members, so Save writes one file for each of them.
    bus.state.groups.slot(EditorGroup).members = {5, 9};
    QVERIFY(bus.open());

    // The chosen name has no extension; each member's file gets "_" plus the device number and
    // ".Pr2".
    const QString chosen = bus.dir.filePath("a");
    for (int run = 1; run <= 2; ++run) {
        bus.prompts.asked.clear();
        bus.prompts.saveFiles = {chosen};
        bus.click(Save, 2);
        // On failure, the unexpected message's text is shown.
        QVERIFY2(bus.prompts.asked.isEmpty(), qPrintable(bus.prompts.asked.value(0).text));
        QCOMPARE(ReadFile(bus.dir.filePath("a_5.Pr2")), ProgramImageBytes(five));
        QCOMPARE(ReadFile(bus.dir.filePath("a_9.Pr2")), ProgramImageBytes(nine));
        QVERIFY(!QFile::exists(bus.dir.filePath("a.Pr2")));
        QVERIFY(!bus.control<QProgressBar>(QStringLiteral("ProgressBar1"))->isVisible());
    }
    // Each of the two runs opened one chooser with the program filter.
    QCOMPARE(bus.prompts.fileFilters, QStringList({"*.Pr2 *.pr2", "*.Pr2 *.pr2"}));
    bus.close();
}

void TestMemoryWindowOnBus::saveOfEmptySlotIsRefused()
{
    MemoryOnBus bus;
    QVERIFY(bus.startWindow());
    QVERIFY(bus.open());
    for (int run = 1; run <= 2; ++run) {
        bus.prompts.asked.clear();
        bus.prompts.saveFiles = {bus.dir.filePath("blank")};
        bus.click(Save, 5);
        QCOMPARE(bus.prompts.asked.size(), 1);
        const auto& message = bus.prompts.asked[0];
        QCOMPARE(message.caption, QString("Save file..."));
        QCOMPARE(message.text, QString("This Program is blank."));
        QCOMPARE(message.buttons, QMessageBox::Ok);
        // An empty slot is refused before any file name is asked for.
        QVERIFY(bus.prompts.fileFilters.isEmpty()); // no name was asked for
        QVERIFY(!QFile::exists(bus.dir.filePath("blank.Pr2")));
    }
    bus.close();
}

// The single-device group saves one file. A refused overwrite starts over
// with a new question to the device and a new name; the refused file stays.
void TestMemoryWindowOnBus::saveAsksBeforeReplacing()
{
    MemoryOnBus bus;
    QVERIFY(bus.startWindow({"--preset", "5:7:Keep me"}));
    MarkGroupOnline(bus.state, SingleDeviceGroup, EditorDevice);
    bus.state.groups.slot(SingleDeviceGroup).deviceIdBox = EditorDevice;
    const QString kept = bus.dir.filePath("b.Pr2");
    // A file of image size filled with 'x', which the refused overwrite must leave as it is.
    const QByteArray old(ProgramImageSize, 'x');
    QVERIFY(WriteFile(kept, old));
    const QString written = bus.dir.filePath("c.Pr2");
    QVERIFY(bus.open(SingleDeviceGroup));
    const ProgramImage expected = [] {
        ProgramImage image = PackProgramImage(DefaultGroupParams());
        SetProgramName(image, "Keep me");
        return image;
    }();

    for (int run = 1; run <= 2; ++run) {
        bus.prompts.asked.clear();
        // The chooser first offers "b", which exists and is refused with Cancel, then "c". In run
        // 2, "c" exists too, and the queued Ok answers its question.
        bus.prompts.saveFiles = {bus.dir.filePath("b"), bus.dir.filePath("c")};
        bus.prompts.answers = {QMessageBox::Cancel, QMessageBox::Ok};
        const int from = int(bus.log->frames().size());
        bus.click(Save, 7);
        const auto frames = bus.framesSince(from);

        // Run 1 asks once, about b.Pr2; run 2 also asks about c.Pr2.
        QCOMPARE(bus.prompts.asked.size(), run); // c.Pr2 exists the second time
        const auto& question = bus.prompts.asked[0];
        QCOMPARE(question.caption, QString("Save file"));
        QCOMPARE(question.text,
                 QDir::toNativeSeparators(kept) + " already existing, Overwrite this file?");
        QCOMPARE(question.icon, QMessageBox::Warning);
        QCOMPARE(question.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(ReadFile(kept), old);
        QCOMPARE(ReadFile(written), ProgramImageBytes(expected));
        int headerQueries = 0;
        for (const auto& frame : frames) {
            QCOMPARE(frame.device, EditorDevice);
            if (frame.command == Cmd::ReadProgramBlock && frame.data == QByteArray("\7\1", 2))
                ++headerQueries;
        }
        // Each frame goes to the editor's device, and slot 7's header was queried at least three
        // times.
        QVERIFY(headerQueries >= 3); // one per name asked for, one for the read
    }
    bus.close();
}

// Member 9 does not answer: member 5's file is written, member 9 gets none,
// and the person is told which device and slot failed.
void TestMemoryWindowOnBus::saveSkipsAMemberThatDoesNotAnswer()
{
    MemoryOnBus bus;
    const ProgramImage five = NamedImage("Five", -50);
    const QString fiveFile = bus.dir.filePath("five.img");
    QVERIFY(WriteFile(fiveFile, ProgramImageBytes(five)));
    QVERIFY(bus.startWindow({"--ids", "5,9", "--program", "5:2:" + fiveFile}));
    bus.state.groups.slot(EditorGroup).members = {5, 9};
    // The simulator keeps device 9 from answering for the rest of the test.
    QCOMPARE(bus.sim.control("silence 9 on"), QString("OK silence 9 on"));

    for (int run = 1; run <= 2; ++run) {
        QVERIFY(bus.open());
        // Removing member 5's file first shows that each run writes it anew.
        QFile::remove(bus.dir.filePath("a_5.Pr2"));
        bus.prompts.asked.clear();
        bus.prompts.saveFiles = {bus.dir.filePath("a")};
        bus.click(Save, 2);
        QCOMPARE(ReadFile(bus.dir.filePath("a_5.Pr2")), ProgramImageBytes(five));
        QVERIFY(!QFile::exists(bus.dir.filePath("a_9.Pr2")));
        QCOMPARE(bus.prompts.asked.size(), 1);
        QCOMPARE(bus.prompts.asked[0].caption, QString("Save file..."));
        QCOMPARE(bus.prompts.asked[0].text,
                 QString("Program 2 could not be read from device 9. No file was written."));
        // Closed inside the loop because each run opens the window again.
        bus.close();
    }
}

// Three members: every slot is deleted on members 5, 9 and 12 in turn before
// the next slot; Cancel sends nothing.
void TestMemoryWindowOnBus::deleteAllSlotBySlotOverMembers()
{
    MemoryOnBus bus;
    QVERIFY(bus.startWindow({"--ids", "5,9,12", "--preset", "9:4:Nine", "--preset", "12:16:End"}));
    bus.state.groups.slot(EditorGroup).members = {5, 9, 12};
    QVERIFY(bus.open());
    // Deletes are expected slot by slot, each slot on devices 5, 9 and 12 in turn before the next
    // slot.
    QList<std::pair<int, int>> expected; // (slot, device)
    for (int slot = 1; slot <= ProgramSlotCount; ++slot) {
        for (const int device : {5, 9, 12})
            expected.append({slot, device});
    }

    // Cancel is answered first, and no delete frame may follow.
    bus.prompts.answers = {QMessageBox::Cancel};
    int from = int(bus.log->frames().size());
    bus.click(DeleteAll);
    bus.framesSince(from);
    QVERIFY(bus.framesWith(Cmd::DeleteProgram, from).isEmpty());

    for (int run = 1; run <= 2; ++run) {
        bus.prompts.asked.clear();
        bus.prompts.answers = {QMessageBox::Ok};
        from = int(bus.log->frames().size());
        bus.click(DeleteAll);
        bus.framesSince(from);
        QCOMPARE(bus.prompts.asked.size(), 1);
        QCOMPARE(bus.prompts.asked[0].caption, QString("Delete program"));
        QCOMPARE(bus.prompts.asked[0].text, QString("Delete all program?"));

        QList<std::pair<int, int>> sent; // repeats of one packet folded
        for (const auto& frame : bus.framesWith(Cmd::DeleteProgram, from)) {
            // Each frame is keyed by (slot, device); a frame without data gets slot -1 so it
            // cannot match.
            const std::pair<int, int> target{frame.data.isEmpty() ? -1 : int(frame.data[0]),
                                             frame.device};
            if (sent.isEmpty() || sent.last() != target)
                sent.append(target);
        }
        QCOMPARE(sent, expected);
        // Slots 4 and 16 held presets, and after the delete their rows are bare.
        QCOMPARE(bus.row(4), QStringList({"4", "", ""}));
        QCOMPARE(bus.row(16), QStringList({"16", "", ""}));
        QVERIFY(!bus.control<QProgressBar>(QStringLiteral("ProgressBar1"))->isVisible());
    }
    // The last progress value reported is 0 once deleting is over.
    QCOMPARE(bus.progress.last(), 0);
    bus.close();
}

// The panel shows the current program when the window opens; each tick keeps
// it visible only while the link is connected and the window works on the
// single-device group.
void TestMemoryWindowOnBus::currentProgramPanel()
{
    MemoryOnBus bus;
    QVERIFY(bus.startWindow());
    MarkGroupOnline(bus.state, SingleDeviceGroup, EditorDevice);
    for (int run = 1; run <= 2; ++run) {
        // The panel shows the program number as soon as the window opens on the single-device
        // group.
        bus.state.currentProgram = 3;
        QVERIFY(bus.open(SingleDeviceGroup));
        QCOMPARE(bus.panel()->text(), QString("Current Program is NO. 3"));
        QVERIFY(bus.panel()->isVisible());
        // On the next tick, a disconnected link hides the panel, and reconnecting shows it again.
        bus.state.mode.disconnectLink();
        bus.window->actions().tick();
        QVERIFY(!bus.panel()->isVisible());
        bus.state.mode.connectLink();
        bus.window->actions().tick();
        QVERIFY(bus.panel()->isVisible());
        bus.close();

        // On another group the panel has no text and stays hidden after a tick.
        bus.state.currentProgram = 0;
        QVERIFY(bus.open(EditorGroup));
        QCOMPARE(bus.panel()->text(), QString());
        bus.window->actions().tick();
        QVERIFY(!bus.panel()->isVisible());
        bus.close();
    }
}

void TestMemoryWindowOnBus::chineseTexts()
{
    MemoryOnBus bus;
    QVERIFY(bus.startWindow());
    MarkGroupOnline(bus.state, SingleDeviceGroup, EditorDevice);
    // The language switch is tied to the state's language and the fixture's settings.
    Language language(bus.state.language, *bus.settings);
    const QStringList chinese{"刷新", "调用",     "文件下载", "参数下载",
                              "删除", "删除所有", "保存",     "确定"};
    for (int run = 1; run <= 2; ++run) {
        bus.state.currentProgram = 4;
        QVERIFY(bus.open(SingleDeviceGroup));
        language.choose(Chinese);
        // Delivers the queued LanguageChange events now, so the window's texts are updated before
        // they are compared.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        QCOMPARE(bus.window->windowTitle(), QString("程式管理"));
        QStringList headers;
        for (int column = 0; column < 3; ++column)
            headers << bus.grid()->horizontalHeaderItem(column)->text();
        QCOMPARE(headers, QStringList({"程式号码", "标志", "程式名称"}));
        // Buttons are numbered from 1, so button b's text is chinese[b - 1].
        for (int b = Refresh; b <= Ok; ++b)
            QCOMPARE(bus.button(b)->text(), chinese[b - 1]);
        QCOMPARE(bus.panel()->text(), QString("当前程式号是：4"));
        auto& dialog = bus.window->nameDialog();
        QCOMPARE(dialog.windowTitle(), QString("程式名称"));
        QCOMPARE(dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                 QString("输入程式名称："));
        QCOMPARE(dialog.findChild<QPushButton*>(QStringLiteral("dxButton1"))->text(),
                 QString("确定"));

        bus.prompts.asked.clear();
        // Saving the empty slot 8 gives the "blank" message, in the chosen language.
        bus.click(Save, 8);
        QCOMPARE(bus.prompts.asked.size(), 1);
        QCOMPARE(bus.prompts.asked[0].caption, QString("保存文件..."));
        QCOMPARE(bus.prompts.asked[0].text, QString("这个程式是空白的！"));

        language.choose(English);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        // Switching back restores the English title, button texts and panel text.
        QCOMPARE(bus.window->windowTitle(), QString("Memory Precinct"));
        QCOMPARE(bus.button(Refresh)->text(), QString("Refresh"));
        QCOMPARE(bus.panel()->text(), QString("Current Program is NO. 4"));
        bus.close();
    }
}

// Uses the full application object because these tests create and click widgets.
QTEST_MAIN(TestMemoryWindowOnBus)
#include "tst_memorywindowonbus.moc"
