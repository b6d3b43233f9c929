// SPDX-License-Identifier: GPL-3.0-or-later
#include "monitor/BusMonitorWindow.h"

#include "link/CommandNames.h"
#include "widgets/UserPrompts.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QVBoxLayout>

namespace sorvane
{

namespace
{
// Spin box value 0 means no device filter; the special value text shows it as all devices, and ids
// 1..255 select one device.
constexpr int AllDevices = 0;
constexpr int LastDeviceId = 255;
constexpr char TextFilter[] = "*.txt";
constexpr char TextSuffix[] = ".txt";

} // namespace

BusMonitorWindow::BusMonitorWindow(LinkTap& tap, UserPrompts& prompts, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(tap), prompts_(prompts)
{
    setObjectName(QStringLiteral("BusMonitor"));
    // Left open, it must not keep the program running after the main window closes.
    setAttribute(Qt::WA_QuitOnClose, false);

    table_ = new QTableView(this);
    table_->setObjectName(QStringLiteral("FrameTable"));
    table_->setModel(&model_);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setWordWrap(false);
    table_->verticalHeader()->hide();
    table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    table_->horizontalHeader()->setStretchLastSection(false);
    // Only the Fields column takes the spare width; the other columns keep their own sizes.
    table_->horizontalHeader()->setSectionResizeMode(BusMonitorModel::FieldsColumn,
                                                     QHeaderView::Stretch);

    pause_ = new QPushButton(this);
    pause_->setObjectName(QStringLiteral("PauseButton"));
    // The button is checkable, so its toggled state is the paused state.
    pause_->setCheckable(true);
    device_ = new QSpinBox(this);
    device_->setObjectName(QStringLiteral("DeviceFilter"));
    device_->setRange(AllDevices, LastDeviceId);
    command_ = new QComboBox(this);
    command_->setObjectName(QStringLiteral("CommandFilter"));
    clear_ = new QPushButton(this);
    clear_->setObjectName(QStringLiteral("ClearButton"));
    save_ = new QPushButton(this);
    save_->setObjectName(QStringLiteral("SaveButton"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(pause_);
    controls->addWidget(device_);
    controls->addWidget(command_, 1);
    controls->addStretch();
    controls->addWidget(clear_);
    controls->addWidget(save_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(table_);

    connect(pause_, &QPushButton::toggled, this, [this](bool on) { model_.setPaused(on); });
    connect(device_, &QSpinBox::valueChanged, this, [this](int id) {
        // Picking 0 removes the device filter rather than filtering on device 0.
        model_.setDeviceFilter(id == AllDevices ? std::nullopt : std::optional<int>(id));
    });
    connect(command_, &QComboBox::currentIndexChanged, this, &BusMonitorWindow::applyCommandFilter);
    connect(clear_, &QPushButton::clicked, this, [this] { model_.clear(); });

    // Esc closes the monitor as it closes a dialog.
    auto* close = new QAction(this);
    close->setObjectName(QStringLiteral("MonitorClose"));
    close->setShortcut(QKeySequence::Cancel);
    close->setShortcutContext(Qt::WindowShortcut);
    addAction(close);
    connect(close, &QAction::triggered, this, &QWidget::close);

    connect(save_, &QPushButton::clicked, this, &BusMonitorWindow::save);
    // The view follows inserted rows only; the reset after a filter change or a clear does not
    // scroll it.
    connect(&model_, &QAbstractItemModel::rowsInserted, this, &BusMonitorWindow::followNewRows);

    retranslate();
    resize(900, 480);
}

// This list is rebuilt on each language change. Signals are blocked so that clearing and refilling
// it does not apply passing filters, and the previous index is restored, or 0 if none was set.
// Each item stores its kind, command and index as a three-int list.
void BusMonitorWindow::fillCommandFilter()
{
    const QSignalBlocker blocker(command_);
    const int current = command_->currentIndex();
    command_->clear();
    command_->addItem(tr("All commands"));
    for (const auto& entry : CommandNameTable()) {
        const MonitorCommandFilter filter{MonitorKind::Command, entry.command, entry.index};
        command_->addItem(CommandName(entry), QVariant::fromValue(QList<int>{
                                                  int(filter.kind), filter.command, filter.index}));
    }
    command_->addItem(tr("Replies"),
                      QVariant::fromValue(QList<int>{int(MonitorKind::Reply), 0, -1}));
    command_->addItem(tr("Garbage"),
                      QVariant::fromValue(QList<int>{int(MonitorKind::Garbage), 0, -1}));
    command_->setCurrentIndex(std::max(current, 0));
}

void BusMonitorWindow::applyCommandFilter()
{
    // The All commands item stores no list, so choosing it clears the command filter.
    const auto choice = command_->currentData().value<QList<int>>();
    if (choice.size() != 3) {
        model_.setCommandFilter(std::nullopt);
        return;
    }
    model_.setCommandFilter(MonitorCommandFilter{MonitorKind(choice[0]),
                                                 static_cast<std::uint8_t>(choice[1]), choice[2]});
}

void BusMonitorWindow::followNewRows()
{
    // Keep the newest row in sight unless the person scrolled up to read.
    QScrollBar* bar = table_->verticalScrollBar();
    // Being within one step of the bottom still counts as at the bottom, so the view keeps
    // following new rows.
    if (bar->value() >= bar->maximum() - 1)
        table_->scrollToBottom();
}

void BusMonitorWindow::save()
{
    QString path = prompts_.saveFileName(this, QString::fromLatin1(TextFilter));
    // An empty path ends the save without writing anything.
    if (path.isEmpty())
        return;
    // A name without a suffix gets .txt. The existence check below uses this final path, so a file
    // with the added suffix is not replaced without asking.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1String(TextSuffix);
    if (QFileInfo::exists(path) &&
        prompts_.ask(this, QMessageBox::Question, windowTitle(),
                     tr("%1 already exists. Replace it?").arg(QFileInfo(path).fileName()),
                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    QString error;
    // Save failures are reported with the file name and the error text from saveText.
    if (!model_.saveText(path, &error))
        prompts_.tell(this, QMessageBox::Warning, windowTitle(),
                      tr("Cannot save %1: %2").arg(QFileInfo(path).fileName(), error));
}

void BusMonitorWindow::showEvent(QShowEvent* event)
{
    // Capture runs whenever the window is shown and stops when it is hidden, so the tap records
    // only while the list can be seen.
    model_.setCapturing(true);
    QWidget::showEvent(event);
}

void BusMonitorWindow::hideEvent(QHideEvent* event)
{
    model_.setCapturing(false);
    QWidget::hideEvent(event);
}

void BusMonitorWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

// Also called from the constructor, so the first texts and the command list are set the same way
// as after a language change.
void BusMonitorWindow::retranslate()
{
    setWindowTitle(tr("Bus Monitor"));
    pause_->setText(tr("Pause"));
    device_->setSpecialValueText(tr("All devices"));
    device_->setPrefix(tr("Device "));
    clear_->setText(tr("Clear"));
    save_->setText(tr("Save..."));
    fillCommandFilter();
    model_.retranslate();
}

} // namespace sorvane
