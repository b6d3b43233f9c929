// SPDX-License-Identifier: GPL-3.0-or-later
#include "discovery/SetupIdDialog.h"

#include "discovery/ConnectSequences.h"
#include "widgets/UserPrompts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace sorvane
{

namespace
{
// QT_TRANSLATE_NOOP only marks the text for extraction under the "StatusText" context; the pointer
// holds the English source, which setup() hands to the link's statusText.
const char* const ConfirmedText = QT_TRANSLATE_NOOP("StatusText", "Setup ID...OK ");
}

SetupIdDialog::SetupIdDialog(Session& session, UserPrompts& prompts, QWidget* parent)
    : QDialog(parent), session_(session), prompts_(prompts), label_(new QLabel(this)),
      newId_(new QSpinBox(this)), setupButton_(new QPushButton(this)),
      cancelButton_(new QPushButton(this))
{
    setObjectName(QStringLiteral("TForm31"));
    newId_->setObjectName(QStringLiteral("SpinEdit2"));
    // The new ID can be 1 .. 255; QSpinBox keeps its value inside this range, so setNewId(300)
    // shows 255.
    newId_->setRange(1, 255);
    setupButton_->setObjectName(QStringLiteral("SetupButton"));
    cancelButton_->setObjectName(QStringLiteral("CancelButton"));

    auto* row = new QHBoxLayout;
    row->addWidget(label_);
    row->addWidget(newId_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(setupButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    // The dialog takes the size its layout asks for and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(setupButton_, &QPushButton::clicked, this, &SetupIdDialog::setup);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);
    retranslate();
}

void SetupIdDialog::setNewId(int id)
{
    newId_->setValue(id);
}

void SetupIdDialog::setup()
{
    // The device of the group window active last: its first member, or the
    // single device; the group need not be online.
    const int group = session_.state.groups.current;
    // The question comes before the group is checked, so it is asked even when no group is
    // current; with No, or with group 0, nothing is sent.
    const auto answer =
        prompts_.ask(this, QMessageBox::Warning, tr("Setup ID"),
                     tr("Do you modify Current Device?"), QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes || group == 0)
        return;
    // Set inside the operation; it stays false unless SetupDeviceId reports success, so a failed
    // sequence leaves the status line alone.
    bool confirmed = false;
    session_.bus().run(tr("Setup ID"), this, [&](Operation& operation) {
        confirmed = ConnectSequences(operation).SetupDeviceId(group, newId_->value());
    });
    if (confirmed)
        session_.link.setStatus(session_.link.statusText(ConfirmedText));
}

void SetupIdDialog::changeEvent(QEvent* event)
{
    // Texts set in retranslate follow a language switch; the event still goes on to QDialog.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void SetupIdDialog::retranslate()
{
    setWindowTitle(tr("Setup ID"));
    // The label keeps the same text in every language.
    label_->setText(QStringLiteral("ID:"));
    setupButton_->setText(tr("Setup"));
    cancelButton_->setText(tr("Cancel"));
}

} // namespace sorvane
