// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The whole program on the simulated bus, worked as an operator works it: the
// real main window offscreen, its menus triggered, its windows' buttons
// clicked, the modal windows answered from inside their own event loops, and
// the message boxes and file choosers answered by script. What reached the
// devices is read from the simulator's frame log or back from the devices.

#include "BusLogReader.h"
#include "BusSimHarness.h"
#include "DeviceProgram.h"
#include "ScriptedPrompts.h"
#include "groups/GroupWindow.h"
#include "groups/NewGroupDialog.h"
#include "link/PortLine.h"
#include "model/ProgramImage.h"
#include "programs/MemoryWindow.h"
#include "programs/ProgramMemory.h"
#include "programs/ProgramNameDialog.h"
#include "programs/ProgramTransfer.h"
#include "session/Addressing.h"
#include "session/Session.h"
#include "shell/MainWindow.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

namespace sorvane::test
{

inline constexpr int JourneyDevice = 5;
// Generous: a loaded machine may take its time; nothing here measures it.
inline constexpr int LongWaitMs = 60000;
inline constexpr int StalledFrameMs = 3000;
// The most real time a fixed wait of an operation takes.
inline constexpr int JourneyClockMs = 25;

inline QByteArray ReadBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Where two program images first differ from byte `from` on, for a failure
// message; empty when they agree.
inline QString FirstDifference(const QByteArray& got, const QByteArray& expected, int from)
{
    if (got.size() != expected.size())
        return QStringLiteral("%1 bytes, not %2").arg(got.size()).arg(expected.size());
    for (int at = from; at < got.size(); ++at) {
        if (got[at] != expected[at])
            return QStringLiteral("byte %1 is %2, not %3")
                .arg(at)
                .arg(std::uint8_t(got[at]))
                .arg(std::uint8_t(expected[at]));
    }
    return {};
}

// A slot's program as File Down writes it: the file's bytes under the name
// typed, marked in use.
inline QByteArray AsStoredByFileDown(const QByteArray& file, const QString& name)
{
    ProgramImage image = ProgramImageFromBytes(file);
    SetProgramName(image, ProgramNameBytes(name));
    image[ImageLayout::InUse] = ProgramInUse;
    return ProgramImageBytes(image);
}

// Runs `act` once, from the widget's own event loop, as soon as it is shown.
inline void WhenShown(QWidget* widget, std::function<void()> act)
{
    auto* timer = new QTimer(widget);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, widget, [widget, timer, act = std::move(act)] {
        if (!widget->isVisible())
            return;
        timer->stop();
        timer->deleteLater();
        act();
    });
    timer->start();
}

struct JourneyOnBus {
    QTemporaryDir dir;
    bussimtest::BusSim sim;
    std::unique_ptr<BusLogReader> log;
    std::unique_ptr<MainWindow> window;
    ScriptedPrompts* prompts = nullptr;
    TestClock* clock = nullptr;
    QStringList lineProblems; // what the link reported, in order
    // What COM5 names, given the simulator's line: the line itself unless
    // set (to a serial device server in front of it, say).
    std::function<QString(const QString& linkPath)> portFor;

    ~JourneyOnBus()
    {
        if (window)
            window->state().unsavedChanges = 0;
        // The frame log and the files of a failed journey are worth a look.
        if (QTest::currentTestFailed()) {
            dir.setAutoRemove(false);
            qInfo("The failed journey's files are kept in %s", qPrintable(dir.path()));
        }
    }

    // Starts the simulator with devices `ids` (device 5 unless told) and
    // further arguments behind a symlink that COM5 names, then the main window.
    bool start(const QStringList& extraArguments = {},
               const QString& ids = QString::number(JourneyDevice))
    {
        const QString logPath = dir.filePath("bus.log");
        const QString linkPath = dir.filePath("bus");
        // A link thread starved by a loaded machine can pause inside a frame
        // far longer than a device would wait; such a frame is still whole.
        const QStringList arguments =
            QStringList{"--ids",  ids,      "--log",           logPath,
                        "--link", linkPath, "--frame-timeout", QString::number(StalledFrameMs)} +
            extraArguments;
        if (!sim.start(arguments, false))
            return false;
        log = std::make_unique<BusLogReader>(logPath);
        {
            QSettings settings(dir.filePath("s.ini"), QSettings::IniFormat);
            settings.setValue("PORTS/COM5", portFor ? portFor(linkPath) : linkPath);
            settings.setValue("PATH/RS232", 5);
        }
        MainWindowServices services;
        services.settings =
            std::make_unique<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
        services.lineFactory = [] { return std::make_unique<PortLine>(); };
        auto scripted = std::make_unique<ScriptedPrompts>();
        prompts = scripted.get();
        services.prompts = std::move(scripted);
        // The operations' fixed waits pass in a few real milliseconds; the
        // devices still answer in their time.
        auto testClock = std::make_unique<TestClock>(JourneyClockMs);
        clock = testClock.get();
        services.clock = std::move(testClock);
        window = std::make_unique<MainWindow>(std::move(services));
        QObject::connect(&window->link(), &DeviceLink::lineProblem, window.get(),
                         [this](const QString& description) { lineProblems << description; });
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }

    AppState& state() { return window->state(); }

    // For failure messages: the frames the simulator could not take.
    QString trouble() const { return log->trouble().join(QLatin1Char('\n')); }

    void trigger(const char* actionName)
    {
        window->findChild<QAction*>(QString::fromLatin1(actionName))->trigger();
    }

    static void click(QWidget* parent, const char* buttonName)
    {
        QTest::mouseClick(parent->findChild<QPushButton*>(QString::fromLatin1(buttonName)),
                          Qt::LeftButton);
    }

    // File > New Group with the group's choice in the dialog and "New".
    GroupWindow* newGroup(int group)
    {
        auto* dialog = &window->newGroupDialog();
        WhenShown(dialog, [dialog, group] {
            QTest::mouseClick(
                dialog->findChild<QRadioButton*>(QStringLiteral("RadioButton%1").arg(group)),
                Qt::LeftButton);
            click(dialog, "NewButton");
        });
        trigger("NewGroup");
        return window->groupWindow(group);
    }

    // Clicks the group window's button for the editor; once the editor shows
    // (it is created when first opened), `edit` works it and its OK button
    // closes it.
    template <typename Editor>
    void editThrough(GroupWindow* group, const char* buttonName, const char* okName,
                     std::function<void(Editor&)> edit)
    {
        auto* timer = new QTimer(window.get());
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, window.get(),
                         [this, timer, okName, edit = std::move(edit)] {
                             Editor* editor = window->findChild<Editor*>();
                             if (!editor || !editor->isVisible())
                                 return;
                             timer->stop();
                             timer->deleteLater();
                             edit(*editor);
                             click(editor, okName);
                         });
        timer->start();
        click(group, buttonName);
    }

    MemoryWindow* memory() { return &window->memoryWindow(); }

    // File > Memory...; `work` runs in the shown window, which OK closes after it.
    void inMemoryWindow(std::function<void(MemoryWindow&)> work)
    {
        MemoryWindow* memoryWindow = memory();
        WhenShown(memoryWindow, [memoryWindow, work = std::move(work)] {
            memoryWindow->panelTimer().stop();
            work(*memoryWindow);
            click(memoryWindow, "dxButton8");
        });
        trigger("Memory");
    }

    static QTableWidget* grid(MemoryWindow& memoryWindow)
    {
        return memoryWindow.findChild<QTableWidget*>(QStringLiteral("StringGrid1"));
    }

    static void selectSlot(MemoryWindow& memoryWindow, int slot)
    {
        QTableWidget* table = grid(memoryWindow);
        const QRect cell = table->visualItemRect(table->item(slot - 1, NameColumn));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    }

    static QStringList row(MemoryWindow& memoryWindow, int slot)
    {
        QStringList cells;
        for (int column = 0; column < 3; ++column)
            cells << grid(memoryWindow)->item(slot - 1, column)->text();
        return cells;
    }

    // The next time the program-name dialog shows, the name typed over its
    // text and OK pressed.
    static void answerName(MemoryWindow& memoryWindow, const QString& typed)
    {
        ProgramNameDialog* dialog = &memoryWindow.nameDialog();
        WhenShown(dialog, [dialog, typed] {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("Edit1"));
            edit->selectAll();
            QTest::keyClicks(edit, typed);
            click(dialog, "dxButton1");
        });
    }

    // "File Down" of the file into the slot under the name typed.
    void fileDown(MemoryWindow& memoryWindow, int slot, const QString& path, const QString& name)
    {
        selectSlot(memoryWindow, slot);
        prompts->openFiles = {path};
        answerName(memoryWindow, name);
        click(&memoryWindow, "dxButton3");
    }

    // A program of the group's first member read back through the program's
    // own block transfer: 288 bytes, or empty when the read did not complete.
    // A read gives up on a block after a few short waits, which a starved
    // simulator can miss, so it is tried a few times.
    QByteArray deviceProgram(int group, int program)
    {
        const auto image =
            ReadDeviceProgram(window->session(), group, EditDevice(state().groups, group), program);
        return image ? ProgramImageBytes(*image) : QByteArray();
    }

    // The frames logged after the simulator's last reopened line.
    QList<LoggedFrame> framesSinceLastReopen() const
    {
        const QStringList lines = log->lines();
        qsizetype from = 0;
        for (qsizetype i = lines.size(); i > 0; --i) {
            if (lines[i - 1].startsWith(QLatin1String("REOPENED"))) {
                from = i;
                break;
            }
        }
        // Frame lines and other lines interleave: skip the frames before `from`.
        qsizetype framesBefore = 0;
        for (qsizetype i = 0; i < from; ++i) {
            if (lines[i].startsWith(QLatin1String("FRAME")))
                ++framesBefore;
        }
        return log->frames().mid(framesBefore);
    }

    int reopenedCount() const
    {
        int count = 0;
        for (const QString& line : log->lines())
            count += line.startsWith(QLatin1String("REOPENED")) ? 1 : 0;
        return count;
    }

    // Tells the simulator to hang the line up for ms; true once it has agreed.
    // Its "REOPENED" lines on stdout are skipped: the frame log has them too.
    bool startHangUp(int ms)
    {
        const QString command = QStringLiteral("hangup %1").arg(ms);
        sim.process().write((command + QLatin1Char('\n')).toLocal8Bit());
        for (int line = 0; line < 20; ++line) {
            const QString answer = sim.stdoutLine();
            if (answer.startsWith(QLatin1String("OK")) || answer.startsWith(QLatin1String("ERROR")))
                return answer == QLatin1String("OK ") + command;
            if (answer.isEmpty())
                return false;
        }
        return false;
    }

    // Waits, the program running, until the simulator has reopened the line
    // more than `before` times.
    bool awaitReopened(int before)
    {
        return QTest::qWaitFor([&] { return reopenedCount() > before; }, LongWaitMs);
    }

    // Hangs the line up for ms and waits, the program running, until it is back.
    bool hangUp(int ms)
    {
        const int before = reopenedCount();
        return startHangUp(ms) && awaitReopened(before);
    }
};

} // namespace sorvane::test
