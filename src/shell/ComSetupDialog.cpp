#include "shell/ComSetupDialog.h"

#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace sorvane
{

ComSetupDialog::ComSetupDialog(ComSetup& setup, QWidget* parent)
    : QDialog(parent), setup_(setup), list_(new QComboBox(this)), label_(new QLabel(this)),
      ok_(new QPushButton(this))
{
    setObjectName(QStringLiteral("ComSetupDialog"));
    list_->setObjectName(QStringLiteral("ComboBox1"));
    label_->setObjectName(QStringLiteral("Label1"));
    ok_->setObjectName(QStringLiteral("OkButton"));
    list_->setMinimumWidth(260);
    // Editable only so that it can show a port that is not in the list.
    list_->setEditable(true);
    list_->lineEdit()->setReadOnly(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(list_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    layout->addLayout(buttons);

    connect(list_, &QComboBox::activated, this, &ComSetupDialog::chooseEntry);
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (list_->currentIndex() > 0)
            chooseEntry(list_->currentIndex());
        accept();
    });
    retranslate();
}

void ComSetupDialog::showEvent(QShowEvent* event)
{
    fillList();
    QDialog::showEvent(event);
}

void ComSetupDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

// Closing the window in any way stores the port number.
void ComSetupDialog::done(int result)
{
    setup_.save();
    QDialog::done(result);
}

void ComSetupDialog::retranslate()
{
    setWindowTitle(tr("COM Setup"));
    ok_->setText(tr("OK"));
    showCurrent();
}

void ComSetupDialog::fillList()
{
    const QSignalBlocker blocker(list_);
    list_->clear();
    for (const auto& entry : setup_.refresh())
        list_->addItem(entry.text, entry.number);
    showCurrent();
}

void ComSetupDialog::chooseEntry(int row)
{
    if (row < 0)
        return;
    setup_.choose(list_->itemData(row).toInt());
    showCurrent();
}

void ComSetupDialog::showCurrent()
{
    const QSignalBlocker blocker(list_);
    const int row = list_->findData(setup_.current());
    list_->setCurrentIndex(row);
    list_->setEditText(setup_.currentText());
    label_->setText(tr("COM Select:") + setup_.currentText());
}

} // namespace sorvane
