// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/MainWindow.h"

#include "discovery/SearchDialog.h"
#include "discovery/SetupIdDialog.h"
#include "editors/DelayWindow.h"
#include "editors/LevelDisplay.h"
#include "editors/LevelWindow.h"
#include "editors/LimiterWindow.h"
#include "editors/PeqWindow.h"
#include "editors/PhaseWindow.h"
#include "editors/XoverWindow.h"
#include "groups/GroupOperations.h"
#include "groups/GroupWindow.h"
#include "groups/NewGroupDialog.h"
#include "link/WaitPumping.h"
#include "monitor/BusMonitorWindow.h"
#include "programs/MemoryWindow.h"
#include "remote/RemoteHub.h"
#include "session/Session.h"
#include "shell/AboutDialog.h"
#include "shell/ComSetup.h"
#include "shell/ComSetupDialog.h"
#include "shell/FileCommands.h"
#include "shell/HelpCommands.h"
#include "shell/Language.h"
#include "shell/Mnemonic.h"
#include "shell/RemoteAccessDialog.h"
#include "shell/RemoteService.h"
#include "shell/Settings.h"
#include "widgets/ScreenFit.h"
#include "widgets/ToolIcons.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>

namespace sorvane
{

namespace
{
// This is the size of the area below the menu bar. fullSize adds the menu bar's hint height; a
// hint of 20, for example, gives 790 x 542.
constexpr QSize ClientSize(790, 522);
// These are pauses in milliseconds passed to EndConnection. Closing one group uses 10 for that
// group, while exiting uses 30 for each of groups 1..SingleDeviceGroup.
constexpr int CloseGroupPauseMs = 10; // after each end of connection
constexpr int ExitPauseMs = 30;
} // namespace

// Menus and actions are kept here rather than in the header. Their texts are set only by
// retranslate, because the menus are created with empty titles.
struct MainWindow::Actions {
    QMenu* file = nullptr;
    QMenu* tools = nullptr;
    QMenu* window = nullptr;
    QMenu* help = nullptr;
    QAction* newGroup = nullptr;
    QAction* open = nullptr;
    QAction* save = nullptr;
    QAction* saveButton = nullptr; // the tool button reopens the port after saving
    QAction* chinese = nullptr;
    QAction* english = nullptr;
    QAction* memory = nullptr;
    QAction* exit = nullptr;
    QAction* comSetup = nullptr;
    QAction* search = nullptr;
    QAction* setupId = nullptr;
    QAction* busMonitor = nullptr;
    QAction* remoteAccess = nullptr;
    QAction* cascade = nullptr;
    QAction* tileHorizontal = nullptr;
    QAction* tileVertical = nullptr;
    QAction* minimize = nullptr;
    QAction* content = nullptr;
    QAction* about = nullptr;
    QAction* closeGroup = nullptr;
};

// The construction order matters. The link exists before Language, which hands it the Chinese
// translator. The catalog exists before ComSetup, the session after the link, and the level
// display and file commands after the session.
MainWindow::MainWindow(MainWindowServices services)
    : settings_(std::move(services.settings)), prompts_(std::move(services.prompts)),
      area_(new QMdiArea(this)), actions_(std::make_unique<Actions>())
{
    setObjectName(QStringLiteral("TForm1"));
    link_ = std::make_unique<DeviceLink>(state_, std::move(services.lineFactory), services.timing);
    language_ = std::make_unique<Language>(state_.language, *settings_);
    link_->setChineseTranslator(&language_->chinese());
    catalog_ = std::make_unique<PortCatalog>(*settings_);
    if (services.systemPorts)
        catalog_->setSystemPortsProvider(std::move(services.systemPorts));
    // ComSetup edits state_.portNumber through a reference. Its apply callback goes through
    // applyPortNumber, so the link and the port label follow every change.
    comSetup_ = std::make_unique<ComSetup>(state_.portNumber, *catalog_, *settings_,
                                           [this](int number) { applyPortNumber(number); });
    help_ = std::make_unique<HelpCommands>(*settings_, *prompts_, this);
    help_->chineseFirst = [this] { return state_.language == Chinese; };
    // The session gets a clock only when the services supply one.
    session_ = services.clock ? std::make_unique<Session>(state_, *link_, std::move(services.clock))
                              : std::make_unique<Session>(state_, *link_);
    levels_ = std::make_unique<LevelDisplay>(*session_);
    files_ = std::make_unique<FileCommands>(*session_, *prompts_, this);
    // This forwards to MainWindow::storeAndRecall at call time, so a later reassignment of that
    // member still reaches FileCommands.
    files_->storeAndRecall = [this](int slot) {
        if (storeAndRecall)
            storeAndRecall(slot);
    };
    // The memory window is created on the first store if it does not exist yet.
    storeAndRecall = [this](int slot) { memoryWindow().storeAndRecall(slot); };
    saveSetup = [this] { files_->save(); };
    remote_ = std::make_unique<RemoteService>(*session_, *settings_);

    area_->setObjectName(QStringLiteral("GroupArea"));
    area_->setBackground(palette().brush(QPalette::Dark));
    setCentralWidget(area_);
    // Actions come first, because the menus and toolbar add them. The status bar comes before the
    // connections below, which need statusLabel_.
    createActions();
    createMenus();
    createToolBar();
    createStatusBar();

    // The hooks write to progress_ and onlineGauge_, so they are connected only after the status
    // bar exists.
    connectHooks();

    connect(link_.get(), &DeviceLink::statusTextChanged, statusLabel_, &QLabel::setText);
    connect(&session_->bus(), &Bus::refused, statusLabel_, &QLabel::setText);
    // busChanged enables and disables the commands as the bus becomes busy or free.
    connect(&session_->bus(), &Bus::busyChanged, this, &MainWindow::busChanged);
    // Commands go to the group of the window active last.
    connect(area_, &QMdiArea::subWindowActivated, this, [this] {
        // A sub-window whose widget has no groupTag leaves the current group as it was.
        if (const auto tag = activeGroupTag())
            state_.groups.current = GroupFromTag(*tag);
    });
    connect(language_.get(), &Language::relabelled, this, &MainWindow::retranslate);
    // The status line's ticks may rest: it takes the new language at once.
    connect(language_.get(), &Language::relabelled, link_.get(), &DeviceLink::updateStatusLine);
    // The pages speak the program's language.
    connect(language_.get(), &Language::relabelled, this, [this] {
        remote_->hub().setLanguage(state_.language == Chinese ? QStringLiteral("zh")
                                                              : QStringLiteral("en"));
    });

    // The stored port number reaches the link and the port label before the language is applied.
    applyPortNumber(LoadPortNumber(*settings_));
    // English is set first, because load keeps the current flag when no value is stored. A missing
    // setting therefore gives English.
    state_.language = English;
    language_->load();
    // Relabel returns early for stored flags other than 0 and 100. This call makes sure the texts
    // are filled in even then.
    retranslate();

    // The fixed size is set before the first showing. showEvent may still shrink it to fit the
    // screen.
    setFixedSize(fullSize());
    // Every window of the program opens within the screen, whatever the scale.
    qApp->installEventFilter(new ScreenFit(this));
    area_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    area_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

QSize MainWindow::fullSize() const
{
    // The width is fixed at 790; the height adds the menu bar's hint to 522.
    return {ClientSize.width(), ClientSize.height() + menuBar()->sizeHint().height()};
}

MainWindow::~MainWindow()
{
    // The group windows go first, while the state and the link they use exist;
    // a window closed but not yet deleted too, which the list no longer holds.
    for (QMdiSubWindow* window : area_->findChildren<QMdiSubWindow*>())
        delete window;
    delete busMonitor_; // it turns the link's tap off
    delete remoteAccessDialog_; // it shows the remote, which ends before the window
}

std::optional<int> MainWindow::activeGroupTag() const
{
    // The current sub-window stays current while a dialog has the focus.
    const QMdiSubWindow* window = area_->currentSubWindow();
    // With no sub-window, or one without a widget, there is no tag.
    if (!window || !window->widget())
        return std::nullopt;
    const QVariant tag = window->widget()->property("groupTag");
    // A widget without the groupTag property gives nothing. Callers turn a tag into a group with
    // GroupFromTag.
    return tag.isValid() ? std::optional<int>(tag.toInt()) : std::nullopt;
}

void MainWindow::createActions()
{
    auto& a = *actions_;
    // Each action is parented to the main window, named for lookup, and runs its lambda on
    // triggered.
    auto make = [this](const char* name, auto slot) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    a.newGroup = make("NewGroup", [this] { newGroup(); });
    a.newGroup->setIcon(ToolIcon(ToolIconKind::NewGroup));
    a.open = make("Open", [this] { files_->open(); });
    a.open->setIcon(ToolIcon(ToolIconKind::Open));
    a.save = make("Save", [this] { files_->save(); });
    a.save->setIcon(ToolIcon(ToolIconKind::Save));
    a.saveButton = make("SaveButton", [this] {
        files_->save();
        // The port is reopened whether or not a file was written, since the result of save is not
        // checked.
        link_->reopenPort(30);
    });
    a.saveButton->setIcon(ToolIcon(ToolIconKind::Save));
    a.chinese = make("Chinese", [this] { language_->choose(Chinese); });
    a.english = make("English", [this] { language_->choose(English); });
    // Both language actions are checkable; retranslate sets which one is checked.
    a.chinese->setCheckable(true);
    a.english->setCheckable(true);
    a.memory = make("Memory", [this] { openMemory(); });
    a.memory->setIcon(ToolIcon(ToolIconKind::Memory));
    a.exit = make("Exit", [this] { close(); });
    a.exit->setIcon(ToolIcon(ToolIconKind::Exit));
    a.comSetup = make("ComSetup", [this] { openComSetup(); });
    a.search = make("Search", [this] { openSearch(); });
    a.setupId = make("SetupID", [this] { openSetupId(); });
    a.busMonitor = make("BusMonitor", [this] { openBusMonitor(); });
    a.remoteAccess = make("RemoteAccess", [this] { openRemoteAccess(); });
    a.cascade = make("Cascade", [this] { area_->cascadeSubWindows(); });
    a.cascade->setIcon(ToolIcon(ToolIconKind::Cascade));
    a.tileHorizontal = make("TileHorizontal", [this] { tile(Qt::Horizontal); });
    a.tileHorizontal->setIcon(ToolIcon(ToolIconKind::TileHorizontal));
    a.tileVertical = make("TileVertical", [this] { tile(Qt::Vertical); });
    a.tileVertical->setIcon(ToolIcon(ToolIconKind::TileVertical));
    a.minimize = make("MinimizeAll", [this] { minimizeAll(); });
    a.content = make("Content", [this] { help_->Content(); });
    a.about = make("About", [this] { openAbout(); });
    a.about->setIcon(ToolIcon(ToolIconKind::About));
    a.closeGroup = make("CloseGroup", [this] { closeActiveGroup(); });
    a.closeGroup->setIcon(ToolIcon(ToolIconKind::CloseWindow));

    // The platform's usual keys for the usual commands.
    a.newGroup->setShortcuts(QKeySequence::New);
    a.open->setShortcuts(QKeySequence::Open);
    a.save->setShortcuts(QKeySequence::Save);
    a.content->setShortcuts(QKeySequence::HelpContents);
    a.exit->setShortcuts(QKeySequence::Quit);
}

void MainWindow::createMenus()
{
    auto& a = *actions_;
    // Titles start empty and are set in retranslate, so they follow every language change.
    a.file = menuBar()->addMenu(QString());
    a.file->addActions({a.newGroup, a.open, a.save});
    a.file->addSeparator();
    a.file->addActions({a.chinese, a.english});
    a.file->addSeparator();
    a.file->addAction(a.memory);
    a.file->addSeparator();
    a.file->addAction(a.exit);

    a.tools = menuBar()->addMenu(QString());
    a.tools->addActions({a.comSetup, a.search, a.setupId});
    a.tools->addSeparator();
    a.tools->addAction(a.busMonitor);
    a.tools->addAction(a.remoteAccess);

    a.window = menuBar()->addMenu(QString());
    a.window->addActions({a.cascade, a.tileHorizontal, a.tileVertical, a.minimize});
    // The toolbar is out of the keyboard's reach; its Close is here too.
    a.window->addSeparator();
    a.window->addAction(a.closeGroup);

    a.help = menuBar()->addMenu(QString());
    a.help->addActions({a.content, a.about});
}

void MainWindow::createToolBar()
{
    auto& a = *actions_;
    QToolBar* bar = addToolBar(QStringLiteral("Tools"));
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setContextMenuPolicy(Qt::PreventContextMenu);
    bar->setIconSize(QSize(24, 24));
    // The toolbar uses saveButton instead of save, so only the button reopens the port.
    bar->addActions({a.newGroup, a.open, a.saveButton, a.memory, a.about, a.exit});
    bar->addSeparator();
    bar->addAction(a.closeGroup);
    bar->addSeparator();
    bar->addActions({a.cascade, a.tileHorizontal, a.tileVertical});
    bar->addSeparator();
    // The label shows the program name from the session hook, or "Program:" until a name arrives.
    programLabel_ = new QLabel(bar);
    programLabel_->setObjectName(QStringLiteral("Label36"));
    programLabel_->setMinimumWidth(160);
    bar->addWidget(programLabel_);
}

void MainWindow::createStatusBar()
{
    progress_ = new QProgressBar(this);
    progress_->setObjectName(QStringLiteral("progst1"));
    // The range is 0..100. The session's setProgress hook and the exit sequence's 10 per group
    // both land in this range.
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);
    progress_->setFixedWidth(160);

    statusLabel_ = new QLabel(this);
    statusLabel_->setObjectName(QStringLiteral("RX232TEXT"));
    statusLabel_->setMinimumWidth(240);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("iPanel1"));
    panel->setFrameShape(QFrame::StyledPanel);
    onlineGauge_ = new QProgressBar(panel);
    onlineGauge_->setObjectName(QStringLiteral("ONLINELED"));
    onlineGauge_->setRange(0, 100);
    onlineGauge_->setValue(0);
    onlineGauge_->setTextVisible(false);
    onlineGauge_->setFixedSize(60, 12);
    auto* layout = new QHBoxLayout(panel);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(onlineGauge_);

    // The link's own status line is rewritten after every frame; what an
    // Online found stays beside it.
    outcomeLabel_ = new QLabel(this);
    outcomeLabel_->setObjectName(QStringLiteral("OnlineOutcomeStatus"));
    portLabel_ = new QLabel(this);
    portLabel_->setObjectName(QStringLiteral("PortLabel"));

    statusBar()->addWidget(progress_);
    // The stretch factor of 1 gives the link's status text all the free width.
    statusBar()->addWidget(statusLabel_, 1);
    statusBar()->addWidget(outcomeLabel_);
    // Permanent widgets sit at the right end and are not covered by temporary status messages.
    statusBar()->addPermanentWidget(portLabel_);
    statusBar()->addPermanentWidget(panel);
    statusBar()->setSizeGripEnabled(false);
}

void MainWindow::retranslate()
{
    auto& a = *actions_;
    // The window title is not passed through tr, so it is the same in both languages.
    setWindowTitle(QStringLiteral("Sorvane V2.5B"));
    // Menu texts carry their Alt keys; the toolbar's hints stay plain.
    a.file->setTitle(WithMnemonic(tr("File"), u'F'));
    a.newGroup->setText(WithMnemonic(tr("New Group"), u'N'));
    a.open->setText(WithMnemonic(tr("Open..."), u'O'));
    a.save->setText(WithMnemonic(tr("Save..."), u'S'));
    // The two language names are left untranslated, so each reads the same whichever language is
    // active.
    a.chinese->setText(WithMnemonic(QStringLiteral("Chinese"), u'C'));
    a.english->setText(WithMnemonic(QStringLiteral("English"), u'E'));
    a.memory->setText(WithMnemonic(tr("Memory..."), u'M'));
    a.exit->setText(WithMnemonic(tr("Exit"), u'X'));
    a.tools->setTitle(WithMnemonic(tr("Tools"), u'T'));
    a.comSetup->setText(WithMnemonic(tr("COM Setup..."), u'C'));
    a.search->setText(WithMnemonic(tr("Search... "), u'S'));
    a.setupId->setText(WithMnemonic(QStringLiteral("Setup  ID"), u'I'));
    a.busMonitor->setText(WithMnemonic(tr("Bus Monitor..."), u'B'));
    a.remoteAccess->setText(WithMnemonic(tr("Remote Access..."), u'R'));
    a.window->setTitle(WithMnemonic(tr("Window"), u'W'));
    a.cascade->setText(WithMnemonic(tr("cascade"), u'C'));
    a.tileHorizontal->setText(WithMnemonic(tr("Horizontal"), u'H'));
    a.tileVertical->setText(WithMnemonic(tr("Vertical"), u'V'));
    a.minimize->setText(WithMnemonic(tr("Minimize"), u'M'));
    a.closeGroup->setText(WithMnemonic(tr("Close"), u'O'));
    a.help->setTitle(WithMnemonic(tr("Help"), u'H'));
    a.content->setText(WithMnemonic(tr("Content"), u'C'));
    a.about->setText(WithMnemonic(tr("About..."), u'A'));

    a.newGroup->setToolTip(tr("New"));
    a.open->setToolTip(tr("Open"));
    a.save->setToolTip(tr("Save"));
    a.saveButton->setText(tr("Save..."));
    a.saveButton->setToolTip(tr("Save"));
    a.memory->setToolTip(tr("Memory"));
    a.about->setToolTip(tr("About"));
    a.exit->setToolTip(tr("Exit"));
    a.closeGroup->setToolTip(tr("Close"));
    a.cascade->setToolTip(tr("cascade"));
    a.tileHorizontal->setToolTip(tr("Horizontal"));
    a.tileVertical->setToolTip(tr("Vertical"));

    // For any other flag value, both check marks stay as they were.
    if (state_.language == English || state_.language == Chinese) {
        a.english->setChecked(state_.language == English);
        a.chinese->setChecked(state_.language == Chinese);
    }
    // A name shown earlier survives a language change. Only the placeholder text is translated.
    programLabel_->setText(programName_.isEmpty() ? tr("Program:") : programName_);
    showPortInUse();
}

void MainWindow::showPortInUse()
{
    portLabel_->setText(tr("Port: %1").arg(PortName(state_.portNumber)));
}

void MainWindow::showProgramName(const QString& name)
{
    // The name is kept so that a later retranslate shows it instead of the placeholder.
    programName_ = name;
    programLabel_->setText(name);
}

void MainWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QMainWindow::changeEvent(event);
}

void MainWindow::showEvent(QShowEvent* event)
{
    // firstShow_ becomes non-zero after the first showing, so later showings skip the fitting and
    // centring.
    if (firstShow_ == 0) {
        firstShow_ = 10;
        if (const QScreen* screen = this->screen()) {
            // A screen smaller than the window, or a large scale factor: the
            // window keeps its fixed size only as far as the screen holds it.
            const QRect available = screen->availableGeometry();
            // Decorations are the frame's extra size. For example, an available area of 1366 x 728
            // with 16 x 39 of frame caps the window at 1350 x 689, which leaves 790 x 542
            // unchanged.
            const QSize decorations = frameGeometry().size() - size();
            setFixedSize(fullSize().boundedTo(available.size() - decorations));
            // The window is centred within the available area, not the whole screen.
            move(available.center() - rect().center());
            FitIntoScreen(this);
        }
    }
    QMainWindow::showEvent(event);
}

void MainWindow::applyPortNumber(int number)
{
    state_.portNumber = number;
    // The link gets both the catalog's path for the number and its COM name.
    link_->setDevicePath(catalog_->devicePath(number), PortName(number));
    showPortInUse();
}

void MainWindow::openComSetup()
{
    // Relabel applies the current language again, font included, before the modal dialog opens.
    language_->Relabel();
    comSetupDialog().exec();
}

ComSetupDialog& MainWindow::comSetupDialog()
{
    // The dialog is created once, parented to the main window, and reused. Its showEvent refreshes
    // the port list each time.
    if (!comSetupDialog_)
        comSetupDialog_ = new ComSetupDialog(*comSetup_, this);
    return *comSetupDialog_;
}

NewGroupDialog& MainWindow::newGroupDialog()
{
    if (!newGroupDialog_)
        newGroupDialog_ = new NewGroupDialog(*help_, this);
    return *newGroupDialog_;
}

SearchDialog& MainWindow::searchDialog()
{
    if (!searchDialog_)
        searchDialog_ = new SearchDialog(*session_, this);
    return *searchDialog_;
}

SetupIdDialog& MainWindow::setupIdDialog()
{
    if (!setupIdDialog_)
        setupIdDialog_ = new SetupIdDialog(*session_, *prompts_, this);
    return *setupIdDialog_;
}

MemoryWindow& MainWindow::memoryWindow()
{
    if (!memoryWindow_)
        memoryWindow_ = new MemoryWindow(*session_, *prompts_, this);
    return *memoryWindow_;
}

BusMonitorWindow& MainWindow::busMonitor()
{
    // The monitor is given the link's tap from the shared state.
    if (!busMonitor_)
        busMonitor_ = new BusMonitorWindow(state_.link.tap, *prompts_, this);
    return *busMonitor_;
}

void MainWindow::openBusMonitor()
{
    // Unlike the exec dialogs, the monitor is shown modelessly and brought to the front.
    busMonitor().show();
    busMonitor_->raise();
    busMonitor_->activateWindow();
}

RemoteAccessDialog& MainWindow::remoteAccessDialog()
{
    if (!remoteAccessDialog_)
        remoteAccessDialog_ = new RemoteAccessDialog(*remote_, *help_, this);
    return *remoteAccessDialog_;
}

void MainWindow::openRemoteAccess()
{
    // This is shown modelessly, like the bus monitor.
    remoteAccessDialog().show();
    remoteAccessDialog_->raise();
    remoteAccessDialog_->activateWindow();
}

void MainWindow::openAbout()
{
    language_->Relabel();
    if (!aboutDialog_)
        aboutDialog_ = new AboutDialog(this);
    aboutDialog_->prepare();
    aboutDialog_->exec();
}

void MainWindow::connectHooks()
{
    auto& hooks = session_->hooks;
    // The session reports progress, the online gauge, the program name and array gain through
    // these hooks.
    hooks.setProgress = [this](int value) { progress_->setValue(value); };
    hooks.setOnlineLed = [this](int value) { onlineGauge_->setValue(value); };
    hooks.showProgramName = [this](const QString& name) { showProgramName(name); };
    hooks.setArrayGainPosition = [this](int group, int position) {
        // A group with no open window ignores the position.
        if (GroupWindow* window = groupWindow(group))
            window->setArrayGainPosition(position);
    };
}

GroupWindow* MainWindow::groupWindow(int group) const
{
    // Only the listed sub-windows count; a window closed but not yet deleted is not found.
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        auto* window = qobject_cast<GroupWindow*>(sub->widget());
        if (window && window->group() == group)
            return window;
    }
    return nullptr;
}

void MainWindow::recomputeExistingGroups()
{
    // Group slots 1..SingleDeviceGroup are marked existing only when a window shows them. Slots
    // without a window also lose their online flag.
    for (int g = 1; g <= SingleDeviceGroup; ++g) {
        auto& slot = state_.groups.slot(g);
        slot.exists = groupWindow(g) ? FlagOn : 0;
        if (slot.exists != FlagOn)
            slot.online = 0;
    }
}

void MainWindow::newGroup()
{
    recomputeExistingGroups();
    // Group g is stored at index g - 1 for the dialog.
    std::array<bool, 10> exists{};
    for (int g = 1; g <= SingleDeviceGroup; ++g)
        exists[std::size_t(g - 1)] = state_.groups.slot(g).exists == FlagOn;
    newGroupDialog().prepare(exists);
    if (newGroupDialog_->exec() != QDialog::Accepted)
        return;
    const int group = newGroupDialog_->chosenGroup();
    // A chosen group of 0 creates nothing.
    if (group != 0)
        createGroupWindow(group, newGroupDialog_->caption());
}

GroupWindow* MainWindow::createGroupWindow(int group, const QString& caption)
{
    // An already open group is returned as it is; its slot and parameters are not reset.
    if (GroupWindow* existing = groupWindow(group))
        return existing;
    auto* window = new GroupWindow(group, *session_, *prompts_, *levels_);
    QMdiSubWindow* sub = area_->addSubWindow(window);
    // Delete-on-close makes closing destroy the sub-window, which triggers groupWindowClosed
    // below.
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->setWindowTitle(caption);
    auto& slot = state_.groups.slot(group);
    slot.exists = FlagOn;
    slot.online = 0;
    slot.windowOnline = 0;
    slot.members.clear();
    {
        // Parameters are reset while sending is muted, so nothing goes to the devices.
        const LinkMode::MuteScope mute(state_.mode);
        state_.params.ResetGroupParams(group);
    }
    // Only the single-device group drives the level display.
    if (group == SingleDeviceGroup)
        levels_->setView(window->levelView());
    // The group is captured by value, because the window is gone by the time the signal runs.
    connect(sub, &QObject::destroyed, this, [this, group] { groupWindowClosed(group); });
    connect(window, &GroupWindow::outcomeTold, outcomeLabel_, &QLabel::setText);
    connect(window, &GroupWindow::editorRequested, this,
            [this, group](EditorKind kind, int channel) { openEditor(group, kind, channel); });
    sub->show();
    area_->setActiveSubWindow(sub);
    // Relabel lets the new window take the current language's texts.
    language_->Relabel();
    return window;
}

EditorWindow* MainWindow::editorWindow(EditorKind kind)
{
    // This is a reference into the map, so the window created below is stored there and reused on
    // later calls.
    EditorWindow*& window = editorWindows_[kind];
    if (window)
        return window;
    // A kind not listed here leaves the pointer null.
    switch (kind) {
    case EditorKind::Gain:
        window = new LevelWindow(*session_, *help_, this);
        break;
    case EditorKind::Crossover:
        window = new XoverWindow(*session_, *help_, this);
        break;
    case EditorKind::Peq:
        window = new PeqWindow(*session_, *help_, this);
        break;
    case EditorKind::Delay:
        window = new DelayWindow(*session_, *help_, this);
        break;
    case EditorKind::Limiter:
        window = new LimiterWindow(*session_, *help_, this);
        break;
    case EditorKind::Phase:
        window = new PhaseWindow(*session_, *help_, this);
        break;
    }
    return window;
}

void MainWindow::openEditor(int group, EditorKind kind, int channel)
{
    // With no caption for the kind and channel, no editor is created or opened.
    const char* caption = EditorCaptionSource(kind, channel);
    EditorWindow* window = caption ? editorWindow(kind) : nullptr;
    if (window && caption)
        window->openFor(group, channel, caption);
}

void MainWindow::openMemory()
{
    const auto tag = activeGroupTag();
    // Without an active group window, Memory does nothing.
    if (!tag)
        return;
    const int group = GroupFromTag(*tag);
    state_.groups.current = group;
    GroupWindow* window = groupWindow(group);
    // The caption is taken from the sub-window that frames the group window.
    const QString caption = window ? window->parentWidget()->windowTitle() : QString();
    memoryWindow().openFor(group, caption);
}

void MainWindow::groupWindowClosed(int group)
{
    // Levels stop and the view is detached before the single-device window goes away.
    if (group == SingleDeviceGroup) {
        levels_->stop();
        levels_->setView({});
    }
    auto& slot = state_.groups.slot(group);
    slot.exists = 0;
    slot.windowOnline = 0;
}

void MainWindow::openSearch()
{
    language_->Relabel();
    QString reason;
    // If the port cannot be reopened, the failure is reported and the search dialog is not shown.
    if (!link_->reopenPort(50, &reason)) {
        prompts_->tell(this, QMessageBox::Critical, OpenFailureCaption(),
                       OpenFailureText(state_.portNumber, reason));
        return;
    }
    // The link is connected only for the dialog's duration, and only when it was not connected
    // already. The mode therefore ends as it began.
    const bool connectedHere = !state_.mode.connected();
    if (connectedHere)
        state_.mode.connectLink();
    searchDialog().exec();
    if (connectedHere)
        state_.mode.disconnectLink();
}

void MainWindow::openSetupId()
{
    language_->Relabel();
    setupIdDialog().exec();
}

void MainWindow::closeActiveGroup()
{
    // The bus run pumps events, and the sub-window may be closed and deleted meanwhile. QPointer
    // turns null in that case, which the check after the run relies on.
    const QPointer<QMdiSubWindow> window = area_->currentSubWindow();
    if (!window)
        return;
    // The group comes from state_.groups.current, which tracks the active sub-window.
    const int group = state_.groups.current;
    const bool ran = session_->bus().run(tr("Close"), this, [&](Operation& operation) {
        PumpMessages();
        EndConnection(operation, group, CloseGroupPauseMs);
    });
    // The window closes only when the bus actually ran the operation.
    if (ran && window)
        window->close();
}

bool MainWindow::confirmClose()
{
    // Without unsaved changes, there is no question.
    if (state_.unsavedChanges != FlagOn)
        return true;
    const auto answer = prompts_->ask(this, QMessageBox::Question, QStringLiteral("SORVANE"),
                                      tr("Exit this program,Save the change to a file?"),
                                      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel)
        return false;
    // Yes saves first. The program then closes whatever the save returned, even if the file
    // chooser was cancelled.
    if (answer == QMessageBox::Yes && saveSetup)
        saveSetup();
    return true;
}

void MainWindow::endAllConnections()
{
    session_->bus().run(tr("Exit"), this, [this](Operation& operation) {
        // The end goes out whatever happens meanwhile.
        const Operation::Uninterruptible whole(operation);
        for (int group = 1; group <= SingleDeviceGroup; ++group) {
            // Progress rises by 10 per group; group 3, for example, shows 30. It is reset to 0
            // after the last group.
            operation.progress(10 * group);
            PumpMessages();
            EndConnection(operation, group, ExitPauseMs);
        }
        operation.progress(0);
    });
}

void MainWindow::closeEvent(QCloseEvent* event)
{
    // A close accepted once, for example after the queued close, goes through without asking
    // again.
    if (closeAccepted_) {
        event->accept();
        return;
    }
    // An operation on the bus ends at its next step first; the window
    // closes once the bus is free.
    if (session_->bus().busy()) {
        // Running work is cancelled and the request remembered. busChanged queues a new close once
        // the bus is free.
        session_->bus().cancelRunning();
        closeWhenIdle_ = true;
        event->ignore();
        return;
    }
    // The closing sequence pumps events; a second close request meanwhile waits.
    if (closing_ || !confirmClose()) {
        event->ignore();
        return;
    }
    // closing_ is set before the sequence pumps events, so a second request is ignored instead of
    // starting over.
    closing_ = true;
    // No page acts while the connections end.
    remote_->stop();
    endAllConnections();
    // The link gets this wait before the port is closed.
    link_->waitForFrames(1);
    link_->closePort(); // another program may take the port from now on
    closeAccepted_ = true;
    event->accept();
    // closed is emitted only after the event is accepted.
    emit closed();
}

void MainWindow::busChanged(bool busy)
{
    // One operation at a time: what would start another, or open a dialog
    // inside this one, waits for it to end.
    auto& a = *actions_;
    // Language, window arrangement, help, Exit, Bus Monitor and Remote Access stay enabled while
    // busy.
    for (QAction* action : {a.newGroup, a.open, a.save, a.saveButton, a.memory, a.comSetup,
                            a.search, a.setupId, a.closeGroup})
        action->setEnabled(!busy);
    if (!busy && closeWhenIdle_) {
        closeWhenIdle_ = false;
        // The close is queued, so it runs after this signal's handling has returned.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
}

void MainWindow::tile(Qt::Orientation orientation)
{
    const auto windows = area_->subWindowList();
    if (windows.isEmpty())
        return;
    // Tiling uses the viewport, the area inside the MDI area's scroll bars.
    const QSize area = area_->viewport()->size();
    const int count = static_cast<int>(windows.size());
    for (int i = 0; i < count; ++i) {
        QMdiSubWindow* window = windows[i];
        // Minimized or maximized windows are restored first so that they accept the new geometry.
        window->showNormal();
        if (orientation == Qt::Horizontal) {
            // Integer division can leave a gap. For example, three windows in a height of 500 get
            // 166 each, leaving 2 pixels at the bottom.
            const int height = area.height() / count;
            window->setGeometry(0, i * height, area.width(), height);
        } else {
            const int width = area.width() / count;
            window->setGeometry(i * width, 0, width, area.height());
        }
    }
}

void MainWindow::minimizeAll()
{
    // Every listed sub-window is minimized, including one that is already minimized.
    for (QMdiSubWindow* window : area_->subWindowList())
        window->showMinimized();
}

} // namespace sorvane
