// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The main window: a multiple-document frame for the group windows, with the
// menus, the toolbar, the status bar and the closing sequence. It owns the
// program's state and the device link and hands them to the other windows.

#include "editors/EditorCaptions.h"
#include "link/PortSettings.h"
#include "session/AppState.h"
#include "session/DeviceLink.h"
#include "session/OperationClock.h"
#include "widgets/UserPrompts.h"

#include <QMainWindow>
#include <map>
#include <memory>

class QLabel;
class QMdiArea;
class QProgressBar;
class QSettings;

namespace sorvane
{

class AboutDialog;
class BusMonitorWindow;
class EditorWindow;
class ComSetup;
class FileCommands;
class ComSetupDialog;
class GroupWindow;
class HelpCommands;
class Language;
class LevelDisplay;
class MemoryWindow;
class NewGroupDialog;
class RemoteAccessDialog;
class RemoteService;
class SearchDialog;
class SetupIdDialog;
struct Session;

struct MainWindowServices {
    std::unique_ptr<QSettings> settings;
    SerialLineFactory lineFactory;
    std::unique_ptr<UserPrompts> prompts;
    LinkTiming timing{};
    // The serial ports the system reports; the system's own list when empty.
    std::function<QStringList()> systemPorts;
    // The clock of the operations' fixed waits; the real one when empty.
    std::unique_ptr<OperationClock> clock;
};

class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit MainWindow(MainWindowServices services);
    ~MainWindow() override;

    AppState& state() { return state_; }
    DeviceLink& link() { return *link_; }
    Language& language() { return *language_; }
    QMdiArea* groupArea() const { return area_; }
    UserPrompts& prompts() { return *prompts_; }
    HelpCommands& help() { return *help_; }

    // The group number of the active group window, if one is active.
    std::optional<int> activeGroupTag() const;

    // Runs File > Save... for the close question's Yes.
    std::function<void()> saveSetup;
    // After a setup file was opened into an online group: stores the set into
    // that program slot of the group's devices and recalls it there.
    std::function<void(int slot)> storeAndRecall;

    Session& session() { return *session_; }
    LevelDisplay& levelDisplay() { return *levels_; }

    void openComSetup();
    void openAbout();
    void openSearch();
    void openSetupId();
    // Tools > Bus Monitor...: the frame list beside the main window, not modal.
    void openBusMonitor();
    // The dialogs and the bus monitor are created the first time they are
    // asked for, as the editors and About are: the program starts with only
    // what its first window shows.
    BusMonitorWindow& busMonitor();
    MemoryWindow& memoryWindow();
    ComSetupDialog& comSetupDialog();
    NewGroupDialog& newGroupDialog();
    SearchDialog& searchDialog();
    SetupIdDialog& setupIdDialog();
    // Tools > Remote Access...: beside the main window, not modal.
    void openRemoteAccess();
    RemoteAccessDialog& remoteAccessDialog();
    RemoteService& remote() { return *remote_; }
    // File > New Group: asks which group, then opens its window.
    void newGroup();
    // File > Memory...: the program memory of the active group window's
    // devices; nothing without an active group window.
    void openMemory();
    // Opens the window of a group that has none; returns it.
    GroupWindow* createGroupWindow(int group, const QString& caption);
    GroupWindow* groupWindow(int group) const;
    // The block editors, created when first opened and reused, by the kind
    // the group windows ask for.
    EditorWindow* editorWindow(EditorKind kind);
    // What a group window's editor button does: opens that editor modally
    // for the channel of the group.
    void openEditor(int group, EditorKind kind, int channel);
    void closeActiveGroup();
    // The toolbar label shows the name of the program last applied from a device.
    void showProgramName(const QString& name);

signals:
    // The close was accepted: every connection has ended and the port is
    // closed. The program ends here, whatever other windows are open.
    void closed();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The client area with the menu bar, as laid out for a large screen.
    QSize fullSize() const;
    void createActions();
    void createMenus();
    void createToolBar();
    void createStatusBar();
    void retranslate();
    void applyPortNumber(int number);
    void showPortInUse();
    bool confirmClose();
    void endAllConnections();
    void tile(Qt::Orientation orientation);
    void minimizeAll();
    void connectHooks();
    void groupWindowClosed(int group);
    void busChanged(bool busy);
    void recomputeExistingGroups();

    AppState state_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<UserPrompts> prompts_;
    std::unique_ptr<DeviceLink> link_;
    std::unique_ptr<Language> language_;
    std::unique_ptr<PortCatalog> catalog_;
    std::unique_ptr<ComSetup> comSetup_;
    std::unique_ptr<HelpCommands> help_;
    std::unique_ptr<Session> session_;
    std::unique_ptr<LevelDisplay> levels_;
    std::unique_ptr<FileCommands> files_;
    std::unique_ptr<RemoteService> remote_; // after the session: it ends first
    NewGroupDialog* newGroupDialog_ = nullptr;
    SearchDialog* searchDialog_ = nullptr;
    SetupIdDialog* setupIdDialog_ = nullptr;
    ComSetupDialog* comSetupDialog_ = nullptr;
    AboutDialog* aboutDialog_ = nullptr;
    std::map<EditorKind, EditorWindow*> editorWindows_;
    MemoryWindow* memoryWindow_ = nullptr;
    BusMonitorWindow* busMonitor_ = nullptr;
    RemoteAccessDialog* remoteAccessDialog_ = nullptr;

    QMdiArea* area_;
    QProgressBar* progress_ = nullptr;
    QLabel* statusLabel_ = nullptr;
    QLabel* outcomeLabel_ = nullptr;
    QProgressBar* onlineGauge_ = nullptr;
    QLabel* programLabel_ = nullptr;
    QLabel* portLabel_ = nullptr; // the port in use

    struct Actions;
    std::unique_ptr<Actions> actions_;
    QString programName_;
    int firstShow_ = 0;
    bool closing_ = false;
    bool closeAccepted_ = false;
    bool closeWhenIdle_ = false;
};

} // namespace sorvane
