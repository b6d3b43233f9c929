// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/NetworkPortDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

namespace sorvane
{

// Ok goes through takeAddress, so the dialog is accepted only while address() yields a value, and
// the error label shows otherwise; Cancel rejects at once.
NetworkPortDialog::NetworkPortDialog(QWidget* parent)
    : QDialog(parent), host_(new QLineEdit(this)), port_(new QSpinBox(this)),
      mode_(new QComboBox(this)), problem_(new QLabel(this))
{
    setObjectName(QStringLiteral("NetworkPortDialog"));
    setWindowTitle(tr("Serial Device Server"));
    host_->setObjectName(QStringLiteral("NetworkHost"));
    port_->setObjectName(QStringLiteral("NetworkPort"));
    mode_->setObjectName(QStringLiteral("NetworkMode"));
    host_->setAccessibleName(tr("Server host name or address"));
    port_->setAccessibleName(tr("Server TCP port"));
    mode_->setAccessibleName(tr("Server mode"));
    host_->setPlaceholderText(QStringLiteral("192.168.1.50"));
    // The range keeps every value a valid nonzero quint16, so address() can cast it without loss.
    port_->setRange(1, 65535);
    port_->setValue(4001);
    // Each mode item carries its enum as an int, which setAddress finds with findData and
    // address() reads back with currentData.
    mode_->addItem(tr("Raw TCP"), int(NetworkAddress::Mode::Raw));
    mode_->addItem(tr("RFC 2217 (sets the server to 57600 8N1)"),
                   int(NetworkAddress::Mode::Rfc2217));
    problem_->setStyleSheet(QStringLiteral("color: #b00000"));
    // Kept hidden until an Ok press is refused.
    problem_->hide();

    auto* form = new QFormLayout(this);
    form->addRow(tr("Host:"), host_);
    form->addRow(tr("Port:"), port_);
    form->addRow(tr("Mode:"), mode_);
    form->addRow(problem_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("NetworkOk"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("NetworkCancel"));
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &NetworkPortDialog::takeAddress);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void NetworkPortDialog::setAddress(const NetworkAddress& address)
{
    host_->setText(address.host);
    port_->setValue(address.port);
    mode_->setCurrentIndex(mode_->findData(int(address.mode)));
}

// A host of only spaces trims to empty and gives nothing. Otherwise the fields are written out
// with text() and parsed again, and only a parse that succeeds with the same port is returned, so
// the caller gets the parsed address, not the one built here.
std::optional<NetworkAddress> NetworkPortDialog::address() const
{
    NetworkAddress address;
    address.mode = NetworkAddress::Mode(mode_->currentData().toInt());
    address.host = host_->text().trimmed();
    address.port = static_cast<quint16>(port_->value());
    if (address.host.isEmpty())
        return std::nullopt;
    // Whatever the fields hold must read back as the same address.
    const auto parsed = ParseNetworkAddress(address.text());
    return parsed && parsed->port == address.port ? parsed : std::nullopt;
}

// When the fields give no address, the dialog stays open with the same hint whatever the cause,
// and focus returns to the host field.
void NetworkPortDialog::takeAddress()
{
    if (address()) {
        accept();
        return;
    }
    problem_->setText(tr("Type the server's host name or IP address, for example 192.168.1.50."));
    problem_->show();
    host_->setFocus();
}

} // namespace sorvane
