// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/MemoryWindow.h"

#include "programs/ProgramNameDialog.h"
#include "session/Session.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace sorvane
{

namespace
{
// The period of the timer that calls tick(), and with it the panel's show or hide rule.
constexpr int PanelIntervalMs = 1000;
// Used for every grid row and, plus 4, as the panel's minimum height.
constexpr int RowHeight = 20;
// Widths for ProgramColumn, FlagColumn and NameColumn in that order. The grid's width is their
// sum, 207, plus the frame on both sides.
constexpr int ColumnWidths[] = {67, 35, 105};
// setButtonsEnabled touches only buttons_[0..6], so OK at index 7 stays usable while an operation
// runs.
constexpr int ActionButtonCount = 7; // all but OK
} // namespace

// makeView only stores lambdas that capture this. None of them runs during construction, so the
// widgets they reach need not exist yet when actions_ is built.
MemoryWindow::MemoryWindow(Session& session, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), session_(session), actions_(session, prompts, makeView()),
      grid_(new QTableWidget(ProgramSlotCount, 3, this)), memberBar_(new QProgressBar(this)),
      panel_(new QLabel(this)), nameDialog_(new ProgramNameDialog(this)), panelTimer_(this)
{
    setObjectName(QStringLiteral("TForm17"));
    setModal(true);

    grid_->setObjectName(QStringLiteral("StringGrid1"));
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->verticalHeader()->setMinimumSectionSize(RowHeight);
    grid_->verticalHeader()->setDefaultSectionSize(RowHeight);
    grid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With both scroll bars off, the fixed size must hold the header, all ProgramSlotCount rows
    // and the frame, or rows would be cut off.
    int width = 2 * grid_->frameWidth();
    for (int column = 0; column < 3; ++column) {
        grid_->setColumnWidth(column, ColumnWidths[column]);
        width += ColumnWidths[column];
    }
    grid_->setFixedSize(width, grid_->horizontalHeader()->sizeHint().height() +
                                   ProgramSlotCount * RowHeight + 2 * grid_->frameWidth());
    // An item is created in every cell, so setCell always finds one to write into. The program
    // column starts as row + 1, giving 1..16.
    for (int row = 0; row < ProgramSlotCount; ++row) {
        for (int column = 0; column < 3; ++column)
            grid_->setItem(row, column, new QTableWidgetItem);
        grid_->item(row, ProgramColumn)->setText(QString::number(row + 1));
    }
    // Row 0 is current from the start, so the buttons act on slot 1 until another row is picked.
    grid_->setCurrentCell(0, 0);

    auto* buttons = new QVBoxLayout;
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        auto* button = new QPushButton(this);
        button->setObjectName(QStringLiteral("dxButton%1").arg(i + 1));
        // With auto-default off, Enter in the dialog does not click an action button.
        button->setAutoDefault(false);
        buttons_[i] = button;
        buttons->addWidget(button);
    }
    buttons->addStretch();

    memberBar_->setObjectName(QStringLiteral("ProgressBar1"));
    memberBar_->setRange(0, 100);
    memberBar_->setTextVisible(false);
    // The bar stays hidden until member progress arrives with a positive maximum.
    memberBar_->hide();
    panel_->setObjectName(QStringLiteral("Panel2"));
    panel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel_->setMinimumHeight(RowHeight + 4);

    auto* top = new QHBoxLayout;
    top->addWidget(grid_);
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    // The dialog's size follows its contents and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addWidget(memberBar_);
    layout->addWidget(panel_);

    // The button indices here match the order of the texts in retranslate.
    connect(buttons_[0], &QPushButton::clicked, this, [this] { actions_.refresh(); });
    connect(buttons_[1], &QPushButton::clicked, this, [this] { actions_.upload(selectedSlot()); });
    connect(buttons_[2], &QPushButton::clicked, this,
            [this] { actions_.fileDown(selectedSlot()); });
    connect(buttons_[3], &QPushButton::clicked, this,
            [this] { actions_.setupDown(selectedSlot()); });
    connect(buttons_[4], &QPushButton::clicked, this,
            [this] { actions_.deleteProgram(selectedSlot()); });
    connect(buttons_[5], &QPushButton::clicked, this, [this] { actions_.deleteAll(); });
    connect(buttons_[6], &QPushButton::clicked, this, [this] { actions_.save(selectedSlot()); });
    connect(buttons_[7], &QPushButton::clicked, this, [this] { actions_.ok(); });

    // The timer is only set up here; showEvent starts it and hideEvent stops it.
    panelTimer_.setObjectName(QStringLiteral("Timer1"));
    panelTimer_.setInterval(PanelIntervalMs);
    connect(&panelTimer_, &QTimer::timeout, this, [this] { actions_.tick(); });
    retranslate();
}

MemoryView MemoryWindow::makeView()
{
    MemoryView view;
    view.setCell = [this](int row, int column, const QString& text) { setCell(row, column, text); };
    // View rows count from 1 and grid rows from 0. Rows outside 1..ProgramSlotCount are ignored.
    view.selectRow = [this](int row) {
        if (row >= 1 && row <= ProgramSlotCount)
            grid_->setCurrentCell(row - 1, 0);
    };
    view.setButtonsEnabled = [this](bool enabled) {
        for (int i = 0; i < ActionButtonCount; ++i)
            buttons_[std::size_t(i)]->setEnabled(enabled);
    };
    view.setGridEnabled = [this](bool enabled) { grid_->setEnabled(enabled); };
    view.memberProgress = [this](int position, int maximum) {
        showMemberProgress(position, maximum);
    };
    view.panelChanged = [this] { panel_->setText(actions_.panelText()); };
    view.setPanelVisible = [this](bool visible) { panel_->setVisible(visible); };
    view.askName = [this](const std::optional<QString>& preset) {
        // Without a preset, the dialog keeps the name it last held.
        if (preset)
            nameDialog_->setName(*preset);
        return nameDialog_->ask();
    };
    // Going through done() also cancels this window's running operation.
    view.close = [this] { done(QDialog::Accepted); };
    view.dialogParent = this;
    view.owner = this;
    return view;
}

void MemoryWindow::openFor(int group, const QString& groupCaption)
{
    // When the actions refuse the group, the window is never shown and finish() is not called.
    if (!prepare(group, groupCaption))
        return;
    // exec() blocks until the dialog closes, so the memory is dropped and the port reopened only
    // afterwards.
    exec();
    finish();
}

bool MemoryWindow::prepare(int group, const QString& groupCaption)
{
    if (!actions_.open(group))
        return false;
    // The single-device group gets no caption, so its title falls back to "Memory Precinct".
    groupCaption_ = group == SingleDeviceGroup ? QString() : groupCaption;
    retranslate();
    return true;
}

void MemoryWindow::finish()
{
    actions_.closed();
}

void MemoryWindow::storeAndRecall(int slot)
{
    const int group = session_.state.groups.current;
    if (group < 1 || group > SingleDeviceGroup)
        return;
    // A cancelled dialog yields no name, and the slot is still stored and recalled.
    const std::optional<QString> name = nameDialog_->ask();
    actions_.storeAndRecall(group, slot, name, this);
}

int MemoryWindow::selectedSlot() const
{
    // With no current row, currentRow() is -1, so -1 + 1 = 0 is clamped up to slot 1.
    return std::clamp(grid_->currentRow() + 1, 1, ProgramSlotCount);
}

void MemoryWindow::done(int result)
{
    // An operation still running ends at its next step (a listing after the
    // slot it is asking, a write once the program is whole).
    session_.bus().cancel(this);
    QDialog::done(result);
}

void MemoryWindow::setCell(int row, int column, const QString& text)
{
    // Rows arrive 1-based. A row or column outside the grid gives a null item and is ignored.
    if (auto* item = grid_->item(row - 1, column))
        item->setText(text);
}

void MemoryWindow::showMemberProgress(int position, int maximum)
{
    // A maximum of 0 or less, as in (0, 0), hides the bar instead of drawing an empty one.
    if (maximum <= 0) {
        memberBar_->hide();
        return;
    }
    memberBar_->setMaximum(maximum);
    memberBar_->setValue(position);
    memberBar_->show();
}

void MemoryWindow::showEvent(QShowEvent* event)
{
    // The name limit applies only while this window is shown; hideEvent restores the other limit.
    nameDialog_->setMaxNameLength(NameLengthInMemoryWindow);
    actions_.shown();
    // tick() runs once at once, so the panel is right before the first timer timeout a second
    // later.
    actions_.tick();
    panelTimer_.start();
    QDialog::showEvent(event);
}

void MemoryWindow::hideEvent(QHideEvent* event)
{
    panelTimer_.stop();
    nameDialog_->setMaxNameLength(NameLengthElsewhere);
    QDialog::hideEvent(event);
}

void MemoryWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void MemoryWindow::retranslate()
{
    setWindowTitle(groupCaption_.isEmpty() ? tr("Memory Precinct") : groupCaption_);
    grid_->setHorizontalHeaderLabels({tr("Program"), tr("Flag"), tr("Name")});
    // QT_TR_NOOP only marks the texts for translation; tr() translates them when they are set
    // below. The eight entries are read up to buttons_.size().
    const char* const texts[] = {QT_TR_NOOP("Refresh"),   QT_TR_NOOP("Upload"),
                                 QT_TR_NOOP("File Down"), QT_TR_NOOP("Setup Down"),
                                 QT_TR_NOOP("Delete"),    QT_TR_NOOP("Delete All"),
                                 QT_TR_NOOP("Save"),      QT_TR_NOOP("OK")};
    for (std::size_t i = 0; i < buttons_.size(); ++i)
        buttons_[i]->setText(tr(texts[i]));
    // The panel is refreshed as well, since panelText() is built from a translated string.
    panel_->setText(actions_.panelText());
}

} // namespace sorvane
