// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/ComSetupDialog.h"

#include "shell/NetworkPortDialog.h"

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

// All child widgets are parented to the dialog, and the ComSetup is held by reference. The dialog
// only shows and takes what that object decides.
ComSetupDialog::ComSetupDialog(ComSetup& setup, QWidget* parent)
    : QDialog(parent), setup_(setup), list_(new QComboBox(this)), label_(new QLabel(this)),
      problem_(new QLabel(this)), ok_(new QPushButton(this))
{
    setObjectName(QStringLiteral("ComSetupDialog"));
    list_->setObjectName(QStringLiteral("ComboBox1"));
    label_->setObjectName(QStringLiteral("Label1"));
    problem_->setObjectName(QStringLiteral("PortProblem"));
    ok_->setObjectName(QStringLiteral("OkButton"));
    list_->setMinimumWidth(260);
    // Editable so that a port can be typed, and shown when it is not listed.
    // A typed text never becomes a list entry: it is read when it is taken.
    list_->setEditable(true);
    list_->setInsertPolicy(QComboBox::NoInsert);
    // Completing "COM1" to the first listed COM1.. would take a port not typed.
    list_->setCompleter(nullptr);
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #b00000"));
    problem_->hide();

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label_);
    layout->addWidget(list_);
    layout->addWidget(problem_);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok_);
    layout->addLayout(buttons);

    // activated comes only from a person's choice. The index changes that fillList and showCurrent
    // make under a signal blocker do not reach chooseEntry.
    connect(list_, &QComboBox::activated, this, &ComSetupDialog::chooseEntry);
    // Enter in the field reaches the dialog's default button, OK.
    ok_->setDefault(true);
    // OK goes through takeShownPort, which calls accept only for a port it could take. A refused
    // text keeps the dialog open.
    connect(ok_, &QPushButton::clicked, this, &ComSetupDialog::takeShownPort);
    retranslate();
}

void ComSetupDialog::showEvent(QShowEvent* event)
{
    // Every showing starts without the previous problem text. It also rebuilds the list from the
    // catalog, so ports added or removed since the last showing are reflected.
    problem_->hide();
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
    // save runs before QDialog::done on accept, reject and Esc alike. So even a window closed
    // without OK stores the current number.
    setup_.save();
    QDialog::done(result);
}

void ComSetupDialog::retranslate()
{
    setWindowTitle(tr("COM Setup"));
    ok_->setText(tr("OK"));
    list_->setAccessibleName(tr("Serial port"));
    problem_->hide(); // its text was in the language before
    showCurrent();
}

void ComSetupDialog::fillList()
{
    // The blocker keeps the clear and refill from emitting index changes while the list is half
    // built. It is released at the end of the method, after showCurrent has run inside it.
    const QSignalBlocker blocker(list_);
    list_->clear();
    for (const auto& entry : setup_.refresh())
        list_->addItem(entry.text, entry.number);
    // The Network entry carries NetworkEntry (-1) as its data. Port numbers are 1..255, so
    // chooseEntry can tell it from every port.
    list_->addItem(tr("Network..."), NetworkEntry);
    showCurrent();
}

void ComSetupDialog::chooseEntry(int row)
{
    // A row of -1 means nothing is chosen; nothing changes.
    if (row < 0)
        return;
    if (list_->itemData(row).toInt() == NetworkEntry) {
        chooseNetwork();
        return;
    }
    setup_.choose(list_->itemData(row).toInt());
    problem_->hide();
    showCurrent();
}

void ComSetupDialog::chooseNetwork()
{
    NetworkPortDialog dialog(this);
    // When the current port already names a network address, the dialog opens with that address
    // filled in.
    if (const auto current = ParseNetworkAddress(setup_.catalogPath()))
        dialog.setAddress(*current);
    if (dialog.exec() == QDialog::Accepted) {
        if (setup_.chooseNetwork(*dialog.address())) {
            problem_->hide();
            // Refilling the list adds the network port's entry, and showCurrent inside fillList
            // then selects it.
            fillList();
            return;
        }
        problem_->setText(tr("Every port number is in use; remove a network port from the "
                             "settings first."));
        problem_->show();
    }
    // Reached on cancel or when no number was free. The field shows "Network..." at this point, so
    // the current port's name is put back.
    showCurrent();
}

void ComSetupDialog::takeShownPort()
{
    const QString shown = list_->currentText();
    switch (setup_.takeShown(shown)) {
    case ComSetup::Taken::Port:
        problem_->hide();
        showCurrent();
        accept();
        return;
    case ComSetup::Taken::NotAPort:
        problem_->setText(
            tr("\"%1\" is not a port. Type COM and a number from 1 to 255, for example COM3.")
                .arg(shown.trimmed()));
        break;
    case ComSetup::Taken::NotAvailable:
        // NotAvailable is only returned after ParsePortText found a number, so the optional holds
        // a value here.
        problem_->setText(
            tr("%1 is not available on this computer.").arg(PortName(*ParsePortText(shown))));
        break;
    }
    // After a refusal the dialog stays open, with the field focused and its text selected so the
    // next typing replaces it.
    problem_->show();
    list_->setFocus();
    list_->lineEdit()->selectAll();
}

void ComSetupDialog::showCurrent()
{
    const QSignalBlocker blocker(list_);
    // findData gives -1 when the current port has no entry. For example, a typed COM120 that is
    // not in the catalog clears the selection, while setEditText still shows "COM120" in the
    // field.
    const int row = list_->findData(setup_.current());
    list_->setCurrentIndex(row);
    list_->setEditText(setup_.currentText());
    // The port name follows the label text with no separator in between.
    label_->setText(tr("COM Select:") + setup_.currentText());
}

} // namespace sorvane
