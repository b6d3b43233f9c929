// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/ProgramNameDialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace sorvane
{

namespace
{
// Codes 0..128 pass; any character of code 129 or above makes the edit be taken back.
constexpr char16_t FirstRefusedCode = 129;
// The text the box shows until a name is set or typed; it ends in a space.
constexpr char InitialName[] = "Preset ";
} // namespace

bool IsPlainProgramName(const QString& text)
{
    // An empty text counts as plain, so clearing the box is always accepted.
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < FirstRefusedCode; });
}

QString ProgramNameAfterEdit(const QString& lastAccepted, const QString& edited)
{
    // Example: last accepted "Bass", and an edit that gives "Bassé" (é is code 233) shows "Bass"
    // again.
    return IsPlainProgramName(edited) ? edited : lastAccepted;
}

ProgramNameDialog::ProgramNameDialog(QWidget* parent)
    : QDialog(parent), label_(new QLabel(this)), edit_(new QLineEdit(this)),
      ok_(new QPushButton(this))
{
    setObjectName(QStringLiteral("TForm19"));
    setModal(true);
    label_->setObjectName(QStringLiteral("Label1"));
    edit_->setObjectName(QStringLiteral("Edit1"));
    // The general limit at first; setMaxNameLength changes it.
    edit_->setMaxLength(NameLengthElsewhere);
    edit_->setText(QString::fromLatin1(InitialName));
    // Twelve widths of 'W' keep the box wide enough for a full name in any font.
    edit_->setMinimumWidth(edit_->fontMetrics().horizontalAdvance(QLatin1Char('W')) * 12);
    label_->setBuddy(edit_);
    ok_->setObjectName(QStringLiteral("dxButton1"));
    ok_->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(edit_);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Only what the person types is checked; a name put in by the program
    // (from a file) is shown as it is.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString& text) {
        const QString shown = ProgramNameAfterEdit(lastAccepted_, text);
        // setText does not emit textEdited, so putting the old text back does not start the check
        // again.
        if (shown != text)
            edit_->setText(shown);
        // lastAccepted_ is emptied on each show, so when the first edit after opening brings in a
        // refused character, the whole box becomes empty.
        lastAccepted_ = shown;
    });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    retranslate();
}

void ProgramNameDialog::setMaxNameLength(int length)
{
    edit_->setMaxLength(length);
}

int ProgramNameDialog::maxNameLength() const
{
    return edit_->maxLength();
}

void ProgramNameDialog::setName(const QString& name)
{
    edit_->setText(name);
}

QString ProgramNameDialog::name() const
{
    return edit_->text();
}

std::optional<QString> ProgramNameDialog::ask()
{
    // Escape or the window's close button gives nothing; the text stays in the box for the next
    // ask.
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return edit_->text();
}

void ProgramNameDialog::showEvent(QShowEvent* event)
{
    lastAccepted_.clear();
    edit_->setFocus();
    QDialog::showEvent(event);
}

void ProgramNameDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void ProgramNameDialog::retranslate()
{
    setWindowTitle(tr("Program Name"));
    label_->setText(tr("Enter Program Name:"));
    ok_->setText(tr("OK"));
}

} // namespace sorvane
