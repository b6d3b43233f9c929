// SPDX-License-Identifier: GPL-3.0-or-later
#include "discovery/SearchDialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace sorvane
{

namespace
{
// One result row for each ID from 1 to 255; setCell drops rows outside 1..255.
constexpr int ResultRows = 255;
// Eight radio buttons; button i selects GroupIdRange(i + 1) in chosenRange.
const char* const RangeTexts[8] = {"1~32",    "33~64",   "65~96",   "97~128",
                                   "129~160", "161~192", "193~224", "225~255"};
} // namespace

// search_ is built before grid_ and the buttons exist, so the view's lambdas only capture this and
// must not run during construction.
SearchDialog::SearchDialog(Session& session, QWidget* parent)
    : QDialog(parent), session_(session), search_(session, makeView(), this),
      grid_(new QTableWidget(this)), searchButton_(new QPushButton(this)),
      stopButton_(new QPushButton(this)), okButton_(new QPushButton(this))
{
    setObjectName(QStringLiteral("TForm18"));
    grid_->setObjectName(QStringLiteral("StringGrid1"));
    grid_->setColumnCount(2);
    grid_->setRowCount(ResultRows);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->setColumnWidth(0, 110);
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setMinimumSize(330, 300);

    auto* radios = new QVBoxLayout;
    for (int i = 0; i < 8; ++i) {
        auto* radio = new QRadioButton(QString::fromLatin1(RangeTexts[i]), this);
        radio->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        ranges_[std::size_t(i)] = radio;
        radios->addWidget(radio);
    }
    // With the first button checked chosenRange finds a choice; GroupIdRange(1) is its fallback
    // when none is.
    ranges_[0]->setChecked(true);
    radios->addStretch();
    searchButton_->setObjectName(QStringLiteral("Dxbutton1"));
    stopButton_->setObjectName(QStringLiteral("dxButton3"));
    okButton_->setObjectName(QStringLiteral("dxButton2"));
    radios->addWidget(searchButton_);
    radios->addWidget(stopButton_);
    radios->addWidget(okButton_);

    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(radios);

    connect(searchButton_, &QPushButton::clicked, this, &SearchDialog::runSearch);
    connect(stopButton_, &QPushButton::clicked, this, [this] { search_.stop(); });
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    retranslate();
}

SearchView SearchDialog::makeView()
{
    SearchView view;
    view.setCell = [this](int row, int column, const QString& text) { setCell(row, column, text); };
    view.clearRows = [this] { clearRows(); };
    // BusSearch asks for the row after a find, 1-based: a find in row 3 selects row 4, index 3;
    // 256 is held to the last row, index 254.
    view.selectRow = [this](int row) { grid_->setCurrentCell(std::min(row, ResultRows) - 1, 0); };
    view.setSearchEnabled = [this](bool enabled) { searchButton_->setEnabled(enabled); };
    return view;
}

IdRange SearchDialog::chosenRange() const
{
    for (int i = 0; i < 8; ++i) {
        if (ranges_[std::size_t(i)]->isChecked())
            return GroupIdRange(i + 1);
    }
    return GroupIdRange(1);
}

void SearchDialog::runSearch()
{
    // A second click while a search runs is ignored.
    if (search_.running())
        return;
    // Remembered so that showEvent can clear results written in another language.
    languageOfLastSearch_ = session_.state.language;
    grid_->scrollToTop();
    const IdRange range = chosenRange();
    // The texts are taken in the language of this search.
    SearchView& view = search_.view();
    // Set on every run, so rows written by this search use the language active when it began.
    view.searchingText = tr("Search...");
    view.noDeviceText = tr("No device...");
    view.foundSuffix = tr("........OK");
    search_.run(range.low, range.high);
}

void SearchDialog::setCell(int row, int column, const QString& text)
{
    if (row < 1 || row > ResultRows)
        return;
    // Items are made on first use, also after clearContents has deleted them.
    auto* item = grid_->item(row - 1, column);
    if (!item) {
        item = new QTableWidgetItem;
        grid_->setItem(row - 1, column, item);
    }
    item->setText(text);
}

void SearchDialog::clearRows()
{
    grid_->clearContents();
}

void SearchDialog::showEvent(QShowEvent* event)
{
    grid_->scrollToTop();
    retranslate();
    // Rows from a search in another language are wiped rather than left beside retranslated
    // headers.
    if (session_.state.language != languageOfLastSearch_)
        clearRows();
    QDialog::showEvent(event);
}

void SearchDialog::done(int result)
{
    // Closing ends a running search after its current ID and sets the progress back to 0.
    search_.stop();
    session_.progress(0);
    // Leaves the first cell current for the next opening.
    grid_->setCurrentCell(0, 0);
    QDialog::done(result);
}

void SearchDialog::changeEvent(QEvent* event)
{
    // Texts follow a language change while the dialog exists.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void SearchDialog::retranslate()
{
    setWindowTitle(tr("Search Devices"));
    grid_->setHorizontalHeaderLabels({tr("Device Count"), tr("ID+Message")});
    searchButton_->setText(tr("Search"));
    stopButton_->setText(QStringLiteral("Stop"));
    okButton_->setText(tr("OK"));
}

} // namespace sorvane
