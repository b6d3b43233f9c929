// SPDX-License-Identifier: GPL-3.0-or-later
// Every control a person works has a name a screen reader can say, naming
// what it sets, unique within its window, in English and in Chinese; the
// switches tell their state.

#include "FakeMainWindowServices.h"
#include "FakeSerialLine.h"
#include "ScriptedPrompts.h"
#include "editors/DelayWindow.h"
#include "editors/LevelWindow.h"
#include "editors/LimiterWindow.h"
#include "editors/PeqWindow.h"
#include "editors/PhaseWindow.h"
#include "editors/XoverWindow.h"
#include "groups/GroupWindow.h"
#include "groups/NewGroupDialog.h"
#include "shell/RemoteAccessDialog.h"
#include "shell/MainWindow.h"
#include "widgets/Lamp.h"
#include "widgets/RockerSwitch.h"
#include "widgets/SpinButton.h"
#include "widgets/SwitchButton.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// A widget with no accessible interface gets an empty name, so it fails the "has no name" check
// below.
QString AccessibleName(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Name) : QString();
}

// The switches report their on or off state in this text, and switchesTellTheirState compares it.
QString AccessibleDescription(QWidget* widget)
{
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(QAccessible::Description) : QString();
}

// Walks every ancestor up to the top-level window, so a field nested at any depth inside a spin
// box or combo box counts as part of it.
bool InsideComposite(QWidget* widget)
{
    // The text field of a spin box or a combo box is part of that control.
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget()) {
        if (qobject_cast<QAbstractSpinBox*>(up) || qobject_cast<QComboBox*>(up))
            return true;
    }
    return false;
}

// The controls of one window a person can work, its own dialogs left out
// (a group window is a window inside the main window's frame). The position
// lamps are indicators with names of their own elsewhere.
QList<QWidget*> Controls(QWidget* window)
{
    QList<QWidget*> controls;
    // findChildren searches at every depth, so it also returns widgets of dialogs the window owns;
    // the window test below removes them.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        // Compares against window->window() and not window itself: a group window sits inside the
        // main window's frame, so its own widgets report the main window as their window. Lamps,
        // scroll bars and the parts of composite controls are dropped.
        if (widget->window() != window->window() || qobject_cast<Lamp*>(widget) ||
            qobject_cast<QScrollBar*>(widget) || InsideComposite(widget))
            continue;
        // Qt's overflow arrows of the toolbar and the menu bar show only when
        // the bar is too narrow.
        if (widget->objectName() == QLatin1String("qt_toolbar_ext_button") ||
            widget->objectName() == QLatin1String("qt_menubar_ext_button"))
            continue;
        // Besides the usual input classes, any widget that takes Tab focus counts, while a label
        // without Tab focus is left out.
        const bool control =
            qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractSlider*>(widget) ||
            qobject_cast<QLineEdit*>(widget) || qobject_cast<QAbstractSpinBox*>(widget) ||
            qobject_cast<QComboBox*>(widget) || qobject_cast<SpinButton*>(widget) ||
            (widget->focusPolicy() & Qt::TabFocus);
        if (control)
            controls << widget;
    }
    return controls;
}

// Stored as an int in the test data and cast back in open, which picks the window to build from
// it.
enum class Under { Main, Editor, Group, NewGroup, Remote };

// File > Chinese or File > English, and the windows relabelled as the
// program's event loop would do it.
void Choose(MainWindow& main, const char* language)
{
    // The actions are found by object name, "Chinese" or "English".
    main.findChild<QAction*>(language)->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
    // A second pass delivers any LanguageChange events that were posted while the first pass was
    // handled.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}
} // namespace

class TestAccessibleNames : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void everyControlIsNamed_data();
    void everyControlIsNamed();
    void namesSayWhatTheySet_data();
    void namesSayWhatTheySet();
    void switchesTellTheirState_data();
    void switchesTellTheirState();

private:
    std::unique_ptr<MainWindow> makeWindow();
    // The window of a row, opened as the program opens it.
    QWidget* open(MainWindow& main, int under, int group, int kind, int channel);

    // Made new in init and removed in cleanup, so each row starts with a settings file of its own.
    std::unique_ptr<QTemporaryDir> dir_;
};

void TestAccessibleNames::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestAccessibleNames::cleanup()
{
    dir_.reset();
}

std::unique_ptr<MainWindow> TestAccessibleNames::makeWindow()
{
    // Each call gives a new main window that keeps its settings in sorvane.ini inside the row's
    // temporary directory.
    return std::make_unique<MainWindow>(FakeMainWindowServices(dir_->filePath("sorvane.ini")));
}

QWidget* TestAccessibleNames::open(MainWindow& main, int under, int group, int kind, int channel)
{
    switch (Under(under)) {
    case Under::Main:
        return &main;
    case Under::Group: {
        GroupWindow* window = main.createGroupWindow(group, QStringLiteral("g"));
        window->arrayGainTimer().stop();
        return window;
    }
    case Under::NewGroup: {
        auto* dialog = &main.newGroupDialog();
        // The dialog is prepared with an empty list before its controls are checked.
        dialog->prepare({});
        return dialog;
    }
    case Under::Remote:
        return &main.remoteAccessDialog();
    case Under::Editor:
        // Editor rows fall through to the code below, the only path that uses kind and channel.
        break;
    }
    const auto editorKind = EditorKind(kind);
    EditorWindow* editor = main.editorWindow(editorKind);
    // If there is no editor of that kind, open returns nullptr and the caller's QVERIFY(window)
    // fails the row.
    if (!editor)
        return nullptr;
    editor->sendTimer().stop();
    // The editor gets the row's group and channel, and a caption built from its kind and channel.
    editor->prepare(group, channel, EditorCaptionSource(editorKind, channel));
    return editor;
}

void TestAccessibleNames::everyControlIsNamed_data()
{
    QTest::addColumn<int>("under");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("channel");
    QTest::addColumn<bool>("chinese");
    const int editor = int(Under::Editor);
    // Every row runs twice, English first. The lambda names rows as "name, language", for example
    // "group 3, Chinese".
    for (const bool chinese : {false, true}) {
        const char* language = chinese ? "Chinese" : "English";
        const auto row = [language](const char* name) -> QTestData& {
            return QTest::addRow("%s, %s", name, language);
        };
        row("main window") << int(Under::Main) << 0 << 0 << 0 << chinese;
        row("New Group") << int(Under::NewGroup) << 0 << 0 << 0 << chinese;
        row("Remote Access") << int(Under::Remote) << 0 << 0 << 0 << chinese;
        row("group 3") << int(Under::Group) << 3 << 0 << 0 << chinese;
        // Groups 9 and 10 cover one-digit and two-digit group numbers, as in "Group 10 device ID".
        row("group 9") << int(Under::Group) << 9 << 0 << 0 << chinese;
        row("group 10") << int(Under::Group) << 10 << 0 << 0 << chinese;
        // Editor rows give group 2, then the kind, then the channel. Going by the row names, Gain
        // channel 1 is the input and channel 3 is Low.
        row("Input Gain") << editor << 2 << int(EditorKind::Gain) << 1 << chinese;
        row("Low Gain") << editor << 2 << int(EditorKind::Gain) << 3 << chinese;
        row("Input HPF") << editor << 2 << int(EditorKind::Crossover) << 1 << chinese;
        row("High Xover") << editor << 2 << int(EditorKind::Crossover) << 2 << chinese;
        row("High PEQ") << editor << 2 << int(EditorKind::Peq) << 2 << chinese;
        row("Low PEQ") << editor << 2 << int(EditorKind::Peq) << 3 << chinese;
        row("High Delay") << editor << 2 << int(EditorKind::Delay) << 2 << chinese;
        row("Low Limit") << editor << 2 << int(EditorKind::Limiter) << 3 << chinese;
        row("High Phase") << editor << 2 << int(EditorKind::Phase) << 2 << chinese;
    }
}

void TestAccessibleNames::everyControlIsNamed()
{
    QFETCH(int, under);
    QFETCH(int, group);
    QFETCH(int, kind);
    QFETCH(int, channel);
    QFETCH(bool, chinese);
    auto main = makeWindow();
    main->show();
    // The language is chosen before the window opens, so the names a window sets when it opens are
    // checked in Chinese.
    if (chinese)
        Choose(*main, "Chinese");
    QWidget* window = open(*main, under, group, kind, channel);
    QVERIFY(window);

    const QList<QWidget*> controls = Controls(window);
    // An empty list would pass every check below, so at least one control is required.
    QVERIFY(!controls.isEmpty());
    // Keeps the control that first used each name, so a clash reports both controls.
    QHash<QString, QString> seen; // name -> object name
    for (QWidget* control : controls) {
        // Each control is described as "objectName (ClassName)", for example "SW1 (SwitchButton)".
        const QString what = QStringLiteral("%1 (%2)").arg(control->objectName(),
                                                           control->metaObject()->className());
        const QString name = AccessibleName(control);
        // Trimmed first, so a name of only spaces counts as missing.
        QVERIFY2(!name.trimmed().isEmpty(), qPrintable(what + " has no name"));
        QVERIFY2(
            !seen.contains(name),
            qPrintable(QStringLiteral("%1 and %2 are both \"%3\"").arg(what, seen[name], name)));
        seen.insert(name, what);
        // In Chinese the names are Chinese, short Latin terms aside (Q, ID, dB, COM, PEQ,
        // OSC, UDP).
        if (chinese) {
            QString latin = name;
            // Removes the listed Latin terms only as whole words. In "低音PEQ", \b finds no boundary
            // between 音 and P, so PEQ stays and its three letters count as English.
            latin.remove(QRegularExpression("\\b(Q|ID|dB|COM|PEQ|OK|OSC|UDP)\\b"));
            // Any run of three or more ASCII letters left over counts as English, so "Band gain"
            // fails while "第2段Q" passes.
            const bool english = latin.contains(QRegularExpression("[A-Za-z]{3,}"));
            // A button whose accessibleName property is empty takes its name from its own text,
            // and it is let through.
            const bool drawnTextOnly =
                qobject_cast<QAbstractButton*>(control) && control->accessibleName().isEmpty();
            QVERIFY2(!english || drawnTextOnly, qPrintable(what + ": " + name));
        }
    }
}

void TestAccessibleNames::namesSayWhatTheySet_data()
{
    QTest::addColumn<int>("under");
    QTest::addColumn<int>("group");
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");
    const int editor = int(Under::Editor);
    // Each row gives a window, the object name of a control in it, and the name expected in
    // English and in Chinese.
    QTest::newRow("PEQ band gain") << editor << 2 << int(EditorKind::Peq) << 2 << "edit8"
                                   << "High PEQ band 2 gain"
                                   << "高音均衡第2段增益";
    QTest::newRow("PEQ flat") << editor << 2 << int(EditorKind::Peq) << 3 << "CheckBox5"
                              << "Low PEQ band 4 flat"
                              << "低音均衡第4段平直";
    QTest::newRow("crossover high-pass")
        << editor << 2 << int(EditorKind::Crossover) << 3 << "Scrollbar1"
        << "Low Xover high-pass frequency"
        << "低音分频高通频率";
    QTest::newRow("level slider") << editor << 2 << int(EditorKind::Gain) << 1 << "fctrackbar1"
                                  << "Channel 1 gain"
                                  << "通道1增益";
    QTest::newRow("limiter switch") << editor << 2 << int(EditorKind::Limiter) << 2 << "SW1"
                                    << "High Limit on or off"
                                    << "高音压限开关";
    QTest::newRow("delay in feet") << editor << 2 << int(EditorKind::Delay) << 3 << "edit3"
                                   << "Low Delay in feet"
                                   << "低音延时（英尺）";
    QTest::newRow("group button") << int(Under::Group) << 3 << 0 << 0 << "mi_peq_btn"
                                  << "Group 3 Low PEQ"
                                  << "第3组 低音均衡";
    QTest::newRow("group 10 ID") << int(Under::Group) << 10 << 0 << 0 << "SpinEdit1"
                                 << "Group 10 device ID"
                                 << "第10组 地址码";
    QTest::newRow("remote allows changes") << int(Under::Remote) << 0 << 0 << 0
                                           << "AllowChangesSwitch"
                                           << "Allow changes from the remote"
                                           << "允许远程修改";
    QTest::newRow("remote port") << int(Under::Remote) << 0 << 0 << 0 << "ListenPort"
                                 << "Port of the remote"
                                 << "远程访问的端口";
    QTest::newRow("New Group name") << int(Under::NewGroup) << 0 << 0 << 0 << "Edit1"
                                    << "Group name"
                                    << "组名";
}

void TestAccessibleNames::namesSayWhatTheySet()
{
    QFETCH(int, under);
    QFETCH(int, group);
    QFETCH(int, kind);
    QFETCH(int, channel);
    QFETCH(QString, control);
    QFETCH(QString, english);
    QFETCH(QString, chinese);
    auto main = makeWindow();
    main->show();
    // The window is opened in English, so the first comparison uses the English name.
    QWidget* window = open(*main, under, group, kind, channel);
    QVERIFY(window);
    auto* widget = window->findChild<QWidget*>(control);
    QVERIFY(widget);
    QCOMPARE(AccessibleName(widget), english);
    // The names follow the language, as the texts do.
    Choose(*main, "Chinese");
    QCOMPARE(AccessibleName(widget), chinese);
    Choose(*main, "English");
    QCOMPARE(AccessibleName(widget), english);
}

void TestAccessibleNames::switchesTellTheirState_data()
{
    QTest::addColumn<bool>("rocker");
    QTest::addColumn<bool>("chinese");
    QTest::addColumn<QString>("on");
    QTest::addColumn<QString>("off");
    QTest::newRow("switch button") << false << false << "On"
                                   << "Off";
    QTest::newRow("switch button, Chinese") << false << true << "开"
                                            << "关";
    QTest::newRow("rocker switch") << true << false << "On"
                                   << "Off";
    QTest::newRow("rocker switch, Chinese") << true << true << "开"
                                            << "关";
}

void TestAccessibleNames::switchesTellTheirState()
{
    QFETCH(bool, rocker);
    QFETCH(bool, chinese);
    QFETCH(QString, on);
    QFETCH(QString, off);
    auto main = makeWindow();
    main->show();
    if (chinese)
        Choose(*main, "Chinese");
    QAbstractButton* button = nullptr;
    // The rocker is LEVEL_SWITCH in the window of group 10, and the other is SW1 in the Limiter
    // editor for group 2, channel 2.
    if (rocker) {
        GroupWindow* window = main->createGroupWindow(10, QStringLiteral("g"));
        button = window->findChild<RockerSwitch*>("LEVEL_SWITCH");
    } else {
        auto* window = main->editorWindow(EditorKind::Limiter);
        window->sendTimer().stop();
        window->prepare(2, 2, EditorCaptionSource(EditorKind::Limiter, 2));
        button = window->findChild<SwitchButton*>("SW1");
    }
    QVERIFY(button);
    // Both switches start unchecked, so the first description is the "off" text.
    QVERIFY(!button->isChecked());
    QCOMPARE(AccessibleDescription(button), off);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(button);
    // The switch must also show as checkable in its accessible state, not only in its description.
    QVERIFY(face->state().checkable);
    // A click checks the switch with its signals sent, and the description and checked state must
    // follow.
    button->click();
    QCOMPARE(AccessibleDescription(button), on);
    QVERIFY(face->state().checked);
    {
        // Set from the program, its signals blocked: the state is told all the same.
        const QSignalBlocker blocker(button);
        button->setChecked(false);
    }
    // The description follows the checked state even though the change sent no signal.
    QCOMPARE(AccessibleDescription(button), off);
}

QTEST_MAIN(TestAccessibleNames)
#include "tst_accessiblenames.moc"
