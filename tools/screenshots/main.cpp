// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the main windows for a look by eye: group 1 online, its
// parametric-EQ window (two bands boosted, one FLAT) and its help, its Low crossover, the
// High level (muted), phase, delay and limiter windows, the memory window after
// a Refresh of device 3 (slots 1..3 in use), and the single device with its meters on, against the simulated bus, in
// English and Chinese.
// Usage: sorvane-screenshots OUTPUT_FOLDER

#include "editors/DelayWindow.h"
#include "editors/LevelDisplay.h"
#include "editors/LevelWindow.h"
#include "editors/LimiterWindow.h"
#include "editors/PeqWindow.h"
#include "editors/PhaseWindow.h"
#include "editors/XoverWindow.h"
#include "groups/GroupOperations.h"
#include "groups/GroupWindow.h"
#include "link/QtSerialLine.h"
#include "link/WaitPumping.h"
#include "programs/MemoryWindow.h"
#include "session/Session.h"
#include "help/HelpViewer.h"
#include "shell/HelpCommands.h"
#include "shell/Language.h"
#include "shell/MainWindow.h"
#include "widgets/ToolIcons.h"

#include <QApplication>
#include <QDir>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QWidget>

using namespace sorvane;

namespace
{
void Shoot(QWidget* widget, const QString& path)
{
    // WaitPumping runs before the grab, so that what the earlier calls set up can show in the
    // window first.
    WaitPumping(200);
    // grab() renders the widget to a pixmap; save() takes the format from the .png suffix.
    widget->grab().save(path);
}
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));
    QApplication::setWindowIcon(ToolIcon(ToolIconKind::NewGroup));
    // The first argument is the output folder, otherwise the current directory; further arguments
    // are ignored.
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
    // The temporary folder holds the bus link and the settings file, and is removed when dir goes
    // out of scope.
    QTemporaryDir dir;
    const QString bus = dir.filePath("bus");
    QProcess sim;
    // SORVANE_BUSSIM is a build-time path to the simulator; it is given three device ids and
    // presets in slots 1..3 of device 3, which the memory shot reads back.
    sim.start(QStringLiteral(SORVANE_BUSSIM),
              {"--ids", "3,7,12", "--link", bus, "--temperature", "41", "--preset",
               "3:1:Main show", "--preset", "3:2:Matinee", "--preset", "3:3:Rehearsal"});
    // Blocks until the simulator writes something or 5000 ms pass.
    sim.waitForReadyRead(5000);

    // Each language gets a full pass; file names end in the language's number, such as
    // group1_0.png.
    for (int language : {English, Chinese}) {
        {
            QSettings settings(dir.filePath("s.ini"), QSettings::IniFormat);
            // Port COM7 is mapped to the bus path, and PATH/RS232 set to 7 picks that port.
            settings.setValue("PORTS/COM7", bus);
            settings.setValue("PATH/RS232", 7);
            settings.setValue("LANGUAGE/LAN", language);
        }
        MainWindowServices services;
        services.settings =
            std::make_unique<QSettings>(dir.filePath("s.ini"), QSettings::IniFormat);
        services.lineFactory = [] { return std::make_unique<QtSerialLine>(); };
        services.prompts = std::make_unique<MessageBoxPrompts>();
        MainWindow window(std::move(services));
        window.help().programFolder = QStringLiteral(SORVANE_HELP_DIR);
        window.show();

        GroupWindow* group1 = window.createGroupWindow(1, "Group 1,ID:1~32    Group");
        group1->findChild<QPushButton*>("SpeedButton1")->click();
        group1->findChild<QPushButton*>("matrix_gain_btn")->click();
        Shoot(&window, out + QStringLiteral("/group1_%1.png").arg(language));

        // The static_cast depends on editorWindow returning the window type that matches the kind.
        auto* peq = static_cast<PeqWindow*>(window.editorWindow(EditorKind::Peq));
        peq->prepare(1, 2, EditorCaptionSource(EditorKind::Peq, 2));
        peq->show();
        PeqEditor& eq = peq->editor();
        // Bands 1 and 3 are boosted, and band 4 is cut and then set FLAT; frequencies are typed as
        // text, so "6k" is accepted.
        eq.gainTyped(1, 6.0);
        eq.frequencyTyped(1, QStringLiteral("120"));
        eq.gainTyped(3, 4.5);
        eq.qTyped(3, 8.0);
        eq.frequencyTyped(4, QStringLiteral("6k"));
        eq.gainTyped(4, -9.0);
        eq.flatClicked(4, true);
        eq.tick();
        eq.selectBand(3);
        Shoot(peq, out + QStringLiteral("/peq_%1.png").arg(language));
        peq->findChild<QPushButton*>(QStringLiteral("dxButton3"))->click(); // Help
        Shoot(&window.help().viewer(), out + QStringLiteral("/help_peq_%1.png").arg(language));
        // The help viewer is closed so it stays out of the later shots.
        window.help().viewer().closeAll();
        peq->accept();

        auto* xover = static_cast<XoverWindow*>(window.editorWindow(EditorKind::Crossover));
        xover->prepare(1, 3, EditorCaptionSource(EditorKind::Crossover, 3));
        xover->show();
        Shoot(xover, out + QStringLiteral("/xover3_%1.png").arg(language));
        xover->accept();

        auto* level = static_cast<LevelWindow*>(window.editorWindow(EditorKind::Gain));
        level->prepare(1, 2, EditorCaptionSource(EditorKind::Gain, 2));
        level->show();
        level->editor().valueTyped(2, -4.5);
        level->editor().setMuted(2, true);
        Shoot(level, out + QStringLiteral("/level2_%1.png").arg(language));
        // The mute shows only in the shot and is cleared again before accept.
        level->editor().setMuted(2, false);
        level->accept();

        auto* phase = static_cast<PhaseWindow*>(window.editorWindow(EditorKind::Phase));
        phase->prepare(1, 3, EditorCaptionSource(EditorKind::Phase, 3));
        phase->show();
        Shoot(phase, out + QStringLiteral("/phase3_%1.png").arg(language));
        phase->accept();

        auto* delay = static_cast<DelayWindow*>(window.editorWindow(EditorKind::Delay));
        delay->prepare(1, 2, EditorCaptionSource(EditorKind::Delay, 2));
        delay->show();
        delay->editor().sliderMoved(140);
        Shoot(delay, out + QStringLiteral("/delay2_%1.png").arg(language));
        delay->accept();

        auto* limiter = static_cast<LimiterWindow*>(window.editorWindow(EditorKind::Limiter));
        limiter->prepare(1, 3, EditorCaptionSource(EditorKind::Limiter, 3));
        limiter->show();
        limiter->editor().switchToggled(true);
        limiter->editor().valueTyped(LimiterEditor::Threshold, -12);
        limiter->editor().valueTyped(LimiterEditor::PostGain, 3);
        Shoot(limiter, out + QStringLiteral("/limiter3_%1.png").arg(language));
        limiter->accept();

        auto* memory = &window.memoryWindow();
        // When prepare fails the memory shot is skipped and the run goes on.
        if (memory->prepare(1, QStringLiteral("Group 1,ID:1~32    Group"))) {
            memory->show();
            memory->actions().refresh();
            Shoot(memory, out + QStringLiteral("/memory_%1.png").arg(language));
            memory->accept();
            memory->finish();
        }

        GroupWindow* group10 = window.createGroupWindow(10, "Group10,one and one    Device");
        // The device id is set both in the state and in the spin box shown.
        window.state().groups.slot(10).deviceIdBox = 12;
        group10->findChild<QWidget*>("SpinEdit1")->setProperty("value", 12);
        group10->findChild<QPushButton*>("SpeedButton3")->click();
        window.levelDisplay().SetLevelDisplay(true);
        // A longer wait than Shoot's own lets the meters show values once the level display is on.
        WaitPumping(1500);
        Shoot(&window, out + QStringLiteral("/group10_%1.png").arg(language));
        // With unsavedChanges at 0, close() finds no unsaved work.
        window.state().unsavedChanges = 0;
        window.close();
    }
    // "quit" on its standard input ends the simulator; the wait is capped at 2000 ms.
    sim.write("quit\n");
    sim.waitForFinished(2000);
    return 0;
}
