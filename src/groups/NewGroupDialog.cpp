// SPDX-License-Identifier: GPL-3.0-or-later
#include "groups/NewGroupDialog.h"

#include "help/TopicHelp.h"
#include "model/GroupTable.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sorvane
{

// The single-device group has a fixed text. Every other group shows its ID range from
// GroupIdRange, so the radio label and the window caption built from it always match the group
// table.
QString GroupRadioText(int group)
{
    if (group == SingleDeviceGroup)
        return QCoreApplication::translate("NewGroupDialog", "Group10,one and one");
    const IdRange range = GroupIdRange(group);
    return QCoreApplication::translate("NewGroupDialog", "Group %1,ID:%2~%3")
        .arg(group)
        .arg(range.low)
        .arg(range.high);
}

int FirstFreeGroup(const std::array<bool, 10>& exists)
{
    // Scanning upward makes the lowest free group win. When every entry is true, 0 tells prepare
    // to disable New.
    for (int g = 1; g <= SingleDeviceGroup; ++g) {
        if (!exists[std::size_t(g - 1)])
            return g;
    }
    return 0;
}

NewGroupDialog::NewGroupDialog(TopicHelp& help, QWidget* parent)
    : QDialog(parent), help_(help), nameLabel_(new QLabel(this)), name_(new QLineEdit(this)),
      create_(new QPushButton(this)), cancel_(new QPushButton(this)),
      helpButton_(new QPushButton(this))
{
    setObjectName(QStringLiteral("TForm41"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // Modal to the main window only, so the help its Help button opens can
    // be read and scrolled while the dialog waits.
    setWindowModality(Qt::WindowModal);
    name_->setObjectName(QStringLiteral("Edit1"));
    name_->setText(QStringLiteral("Group"));
    create_->setObjectName(QStringLiteral("NewButton"));
    cancel_->setObjectName(QStringLiteral("CancelButton"));
    helpButton_->setObjectName(QStringLiteral("HelpButton"));
    create_->setDefault(true);

    // The button group keeps the radios exclusive, and each radio's id is its group number.
    auto* choices = new QButtonGroup(this);
    auto* grid = new QGridLayout;
    for (int g = 1; g <= SingleDeviceGroup; ++g) {
        auto* radio = new QRadioButton(this);
        radio->setObjectName(QStringLiteral("RadioButton%1").arg(g));
        choices->addButton(radio, g);
        // Five rows per column: group 7 gives row (7-1)%5 = 1 and column (7-1)/5 = 1, so groups 1
        // to 5 fill the first column and 6 onward the second.
        grid->addWidget(radio, (g - 1) % 5, (g - 1) / 5);
        radios_[std::size_t(g - 1)] = radio;
    }

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel_);
    nameRow->addWidget(name_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(create_);
    buttons->addWidget(cancel_);
    buttons->addWidget(helpButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(nameRow);
    layout->addLayout(buttons);

    connect(create_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(helpButton_, &QPushButton::clicked, this, [this] { help_.Topic(HelpTopic::NewGroup); });
    // retranslate sets every user-visible text, so the constructor only builds and wires the
    // widgets.
    retranslate();
}

void NewGroupDialog::prepare(const std::array<bool, 10>& exists)
{
    // Checking the first free radio unchecks any other through the exclusive button group. When
    // first is 0, nothing is checked here, and an earlier choice can stay checked on a radio that
    // is now hidden.
    const int first = FirstFreeGroup(exists);
    for (int g = 1; g <= SingleDeviceGroup; ++g) {
        QRadioButton* radio = radios_[std::size_t(g - 1)];
        radio->setVisible(!exists[std::size_t(g - 1)]);
        if (g == first)
            radio->setChecked(true);
    }
    create_->setEnabled(first != 0);
}

int NewGroupDialog::chosenGroup() const
{
    for (int g = 1; g <= SingleDeviceGroup; ++g) {
        const QRadioButton* radio = radios_[std::size_t(g - 1)];
        // The isHidden test covers that case. A radio left checked by an earlier prepare, but
        // hidden because its group now exists, is no choice, so chosenGroup returns 0.
        if (radio->isChecked() && !radio->isHidden())
            return g;
    }
    return 0;
}

QString NewGroupDialog::caption() const
{
    return GroupRadioText(chosenGroup()) + QStringLiteral("    ") + name_->text();
}

void NewGroupDialog::changeEvent(QEvent* event)
{
    // Texts are rebuilt in the new language before the event goes on to the base class.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void NewGroupDialog::retranslate()
{
    setWindowTitle(tr("New Group"));
    nameLabel_->setText(tr("Group Name:"));
    name_->setAccessibleName(tr("Group name"));
    create_->setText(tr("New"));
    cancel_->setText(tr("Cancle"));
    helpButton_->setText(tr("Help"));
    // The radio labels come from GroupRadioText, which translates under this dialog's context, so
    // they follow a language change as well.
    for (int g = 1; g <= SingleDeviceGroup; ++g)
        radios_[std::size_t(g - 1)]->setText(GroupRadioText(g));
}

} // namespace sorvane
