// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/AboutDialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace sorvane
{

// Both widgets are children of the dialog and deleted with it.
AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent), spare_(new QLabel(this)), ok_(new QPushButton(this))
{
    setObjectName(QStringLiteral("AboutDialog"));
    spare_->setObjectName(QStringLiteral("SpareLabel"));
    ok_->setObjectName(QStringLiteral("OkButton"));

    auto* name = new QLabel(QStringLiteral("Sorvane"), this);
    QFont big = name->font();
    // The name is shown bold at 1.8 times the default size.
    big.setPointSizeF(big.pointSizeF() * 1.8);
    big.setBold(true);
    name->setFont(big);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(name, 0, Qt::AlignHCenter);
    // These lines are fixed text, not translated, each centred.
    for (const char* line : {"Version:2.5B", "Rev. 07101301", "2007-10"})
        layout->addWidget(new QLabel(QString::fromLatin1(line), this), 0, Qt::AlignHCenter);
    layout->addWidget(spare_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addStretch();
    layout->addLayout(buttons);
    // The dialog takes its content's size and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    retranslate();
}

void AboutDialog::prepare()
{
    // Empties the spare label before the dialog is shown again.
    spare_->clear();
}

void AboutDialog::changeEvent(QEvent* event)
{
    // On a language change the translated texts are set again before the base class handles the
    // event.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void AboutDialog::retranslate()
{
    // Only the title and the button text are translated.
    setWindowTitle(tr("About"));
    ok_->setText(tr("OK"));
}

} // namespace sorvane
