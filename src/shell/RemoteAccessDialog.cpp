// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/RemoteAccessDialog.h"

#include "help/TopicHelp.h"
#include "remote/RemoteHub.h"
#include "shell/QrCodeView.h"
#include "shell/RemoteService.h"
#include "widgets/SwitchButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QNetworkInterface>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace sorvane
{

// The constructor builds every widget, lays them out and connects them, then fills the address
// list, sets the texts and shows the state. The fill has to come before retranslate, because
// retranslate renames item 0 of the list.
RemoteAccessDialog::RemoteAccessDialog(RemoteService& service, TopicHelp& help, QWidget* parent)
    : QDialog(parent), service_(service), help_(help)
{
    setObjectName(QStringLiteral("RemoteAccess"));

    onOff_ = new SwitchButton(this);
    onOff_->setObjectName(QStringLiteral("RemoteSwitch"));
    onOff_->setCheckable(true);
    problem_ = new QLabel(this);
    problem_->setObjectName(QStringLiteral("RemoteProblem"));
    problem_->setWordWrap(true);
    problem_->setStyleSheet(QStringLiteral("color: #b00000;"));
    problem_->hide();

    addressLabel_ = new QLabel(this);
    address_ = new QComboBox(this);
    address_->setObjectName(QStringLiteral("ListenAddress"));
    addressLabel_->setBuddy(address_);
    portLabel_ = new QLabel(this);
    port_ = new QSpinBox(this);
    port_->setObjectName(QStringLiteral("ListenPort"));
    port_->setRange(1, 65535);
    // The port is loaded from the service before the valueChanged connection below exists, so this
    // first value is not written back through setPort.
    port_->setValue(service_.port());
    portLabel_->setBuddy(port_);

    urlsTitle_ = new QLabel(this);
    urls_ = new QLabel(this);
    urls_->setObjectName(QStringLiteral("RemoteUrls"));
    urls_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    qr_ = new QrCodeView(this);
    qr_->setObjectName(QStringLiteral("RemoteQrCode"));
    codeTitle_ = new QLabel(this);
    code_ = new QLabel(this);
    code_->setObjectName(QStringLiteral("AccessCode"));
    code_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The code is drawn bold and monospace at 2.2 times the label's point size; for example, a
    // 9-point default gives 19.8 points.
    QFont big = code_->font();
    big.setPointSizeF(big.pointSizeF() * 2.2);
    big.setBold(true);
    big.setStyleHint(QFont::Monospace);
    big.setFamily(QStringLiteral("monospace"));
    code_->setFont(big);
    newCode_ = new QPushButton(this);
    newCode_->setObjectName(QStringLiteral("NewCodeButton"));

    clientsTitle_ = new QLabel(this);
    clients_ = new QLabel(this);
    clients_->setObjectName(QStringLiteral("RemoteClients"));
    allowChanges_ = new SwitchButton(this);
    allowChanges_->setObjectName(QStringLiteral("AllowChangesSwitch"));
    allowChanges_->setCheckable(true);
    // This is set before toggled is connected, so loading the stored choice does not call
    // setAllowChanges and save it again.
    allowChanges_->setChecked(service_.allowChanges());
    osc_ = new SwitchButton(this);
    osc_->setObjectName(QStringLiteral("OscSwitch"));
    osc_->setCheckable(true);
    oscPortLabel_ = new QLabel(this);
    oscPort_ = new QSpinBox(this);
    oscPort_->setObjectName(QStringLiteral("OscPort"));
    oscPort_->setRange(1, 65535);
    oscPort_->setValue(service_.oscPort());
    oscPortLabel_->setBuddy(oscPort_);
    startWithProgram_ = new QCheckBox(this);
    startWithProgram_->setObjectName(QStringLiteral("StartWithProgram"));
    // This is loaded before its toggled connection too, so opening the dialog saves nothing.
    startWithProgram_->setChecked(service_.startWithProgram());

    helpButton_ = new QPushButton(this);
    helpButton_->setObjectName(QStringLiteral("HelpButton"));
    helpButton_->setAutoDefault(false);
    close_ = new QPushButton(this);
    close_->setObjectName(QStringLiteral("CloseButton"));
    close_->setAutoDefault(false);

    auto* listen = new QFormLayout;
    listen->addRow(addressLabel_, address_);
    listen->addRow(portLabel_, port_);

    auto* codeColumn = new QVBoxLayout;
    codeColumn->addWidget(urlsTitle_);
    codeColumn->addWidget(urls_);
    codeColumn->addSpacing(8);
    codeColumn->addWidget(codeTitle_);
    codeColumn->addWidget(code_);
    codeColumn->addWidget(newCode_, 0, Qt::AlignLeft);
    codeColumn->addStretch();
    auto* join = new QHBoxLayout;
    join->addWidget(qr_);
    join->addLayout(codeColumn, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(helpButton_);
    buttons->addStretch();
    buttons->addWidget(close_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(onOff_, 0, Qt::AlignLeft);
    layout->addWidget(problem_);
    layout->addLayout(listen);
    layout->addLayout(join);
    layout->addWidget(clientsTitle_);
    layout->addWidget(clients_);
    layout->addWidget(allowChanges_, 0, Qt::AlignLeft);
    auto* osc = new QHBoxLayout;
    osc->addWidget(osc_);
    osc->addSpacing(12);
    osc->addWidget(oscPortLabel_);
    osc->addWidget(oscPort_);
    osc->addStretch();
    layout->addLayout(osc);
    layout->addWidget(startWithProgram_);
    layout->addLayout(buttons);

    // The switches use clicked rather than toggled. showState calls setChecked on this switch and
    // on osc_, and clicked fires only on the user's press, so those updates never re-enter
    // switchRemote or switchOsc.
    connect(onOff_, &QAbstractButton::clicked, this, &RemoteAccessDialog::switchRemote);
    // activated fires only on a user's choice, so the setCurrentIndex in fillAddresses never
    // writes back. The item data is what the service stores: empty for all interfaces, otherwise
    // the address text.
    connect(address_, &QComboBox::activated, this,
            [this] { service_.setAddress(address_->currentData().toString()); });
    connect(port_, &QSpinBox::valueChanged, this, [this](int port) { service_.setPort(port); });
    connect(osc_, &QAbstractButton::clicked, this, &RemoteAccessDialog::switchOsc);
    connect(oscPort_, &QSpinBox::valueChanged, this,
            [this](int port) { service_.setOscPort(port); });
    // Both servers' running signals redraw the whole state, and the bool they carry is dropped.
    connect(&service_, &RemoteService::oscRunningChanged, this, &RemoteAccessDialog::showState);
    connect(newCode_, &QPushButton::clicked, this, [this] { service_.newCode(); });
    connect(allowChanges_, &QAbstractButton::toggled, this,
            [this](bool allow) { service_.setAllowChanges(allow); });
    connect(startWithProgram_, &QAbstractButton::toggled, this,
            [this](bool start) { service_.setStartWithProgram(start); });
    connect(helpButton_, &QPushButton::clicked, this, [this] { help_.Topic(HelpTopic::Remote); });
    connect(close_, &QPushButton::clicked, this, &QDialog::close);
    connect(&service_, &RemoteService::runningChanged, this, &RemoteAccessDialog::showState);
    connect(&service_, &RemoteService::codeChanged, this, &RemoteAccessDialog::showCode);
    // The client list follows the hub itself rather than the service.
    connect(&service_.hub(), &RemoteHub::clientsChanged, this, &RemoteAccessDialog::showClients);

    fillAddresses();
    retranslate();
    showState();
}

// The list starts with the all-interfaces entry, then has every IPv4 address of the machine, and
// the stored address is selected; an empty stored address matches the first item.
void RemoteAccessDialog::fillAddresses()
{
    // This blocks the combo box's signals for the whole rebuild, so clearing and refilling emits
    // none of them.
    const QSignalBlocker blocker(address_);
    address_->clear();
    address_->addItem(tr("All interfaces"), QString());
    for (const QHostAddress& host : QNetworkInterface::allAddresses()) {
        if (host.protocol() == QAbstractSocket::IPv4Protocol)
            address_->addItem(host.toString(), host.toString());
    }
    // An address stored earlier stays a choice even when no interface has it
    // now; starting on it then says why it cannot.
    const QString chosen = service_.address();
    int index = address_->findData(chosen);
    if (index < 0) {
        address_->addItem(chosen, chosen);
        index = address_->count() - 1;
    }
    address_->setCurrentIndex(index);
}

void RemoteAccessDialog::switchRemote(bool on)
{
    if (on) {
        // On failure, the switch that the click already checked is turned back off and the reason
        // is shown; showState is skipped because nothing started.
        if (!service_.start()) {
            onOff_->setChecked(false);
            problem_->setText(service_.lastError());
            problem_->show();
            return;
        }
        problem_->hide();
    } else {
        // Stopping the web remote leaves OSC as it is.
        service_.stop();
    }
    showState();
}

void RemoteAccessDialog::switchOsc(bool on)
{
    if (!on) {
        service_.stopOsc();
        showState();
        return;
    }
    // showState runs before the result is checked, so a failed start leaves the OSC switch
    // unchecked again, since it reads oscRunning.
    const bool started = service_.startOsc();
    showState();
    if (started) {
        problem_->hide();
        return;
    }
    // lastError is shared with the web remote; here it holds the message that the failed startOsc
    // just set.
    problem_->setText(service_.lastError());
    problem_->show();
}

void RemoteAccessDialog::showState()
{
    const bool oscOn = service_.oscRunning();
    osc_->setChecked(oscOn);
    oscPort_->setEnabled(!oscOn);
    // The address is locked while either server listens, because both take it from the same
    // setting when they start.
    address_->setEnabled(!service_.running() && !oscOn);
    const bool on = service_.running();
    onOff_->setChecked(on);
    // Where it listens is settled while it is on.
    port_->setEnabled(!on);
    newCode_->setEnabled(on);
    const QStringList urls = service_.urls();
    // Each address goes on its own line, or the label reads Off.
    urls_->setText(on ? urls.join(u'\n') : tr("Off"));
    // A stored error is shown only when the remote should have started with the program and is
    // off. A running remote hides any message, while an off remote outside that case leaves the
    // label as it was.
    if (!on && service_.startWithProgram() && !service_.lastError().isEmpty()) {
        // Set to start with the program, it could not.
        problem_->setText(service_.lastError());
        problem_->show();
    } else if (on) {
        problem_->hide();
    }
    showCode();
    showClients();
}

// While the web remote is off, the code and the QR code are empty and the QR code is hidden.
void RemoteAccessDialog::showCode()
{
    const bool on = service_.running();
    code_->setText(on ? service_.code() : QString());
    qr_->setText(on ? service_.urlWithCode() : QString());
    qr_->setVisible(on);
}

void RemoteAccessDialog::showClients()
{
    const QStringList labels = service_.hub().clientLabels();
    // There is one label per line, or None when no page is connected.
    clients_->setText(labels.isEmpty() ? tr("None") : labels.join(u'\n'));
}

void RemoteAccessDialog::showEvent(QShowEvent* event)
{
    // Interfaces may have changed since the dialog was last open. The list is rebuilt only while
    // nothing listens, the one time the combo box is enabled, so a locked choice is never
    // replaced.
    if (!service_.running() && !service_.oscRunning())
        fillAddresses();
    showState();
    QDialog::showEvent(event);
}

void RemoteAccessDialog::changeEvent(QEvent* event)
{
    // A language change sets every text again.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QDialog::changeEvent(event);
}

void RemoteAccessDialog::retranslate()
{
    setWindowTitle(tr("Remote Access"));
    onOff_->setText(tr("Remote access"));
    onOff_->setAccessibleName(tr("Remote access on or off"));
    addressLabel_->setText(tr("Listen on:"));
    address_->setAccessibleName(tr("Listen address of the remote"));
    // Item 0 is the all-interfaces entry that fillAddresses puts first.
    address_->setItemText(0, tr("All interfaces"));
    portLabel_->setText(tr("Port:"));
    port_->setAccessibleName(tr("Port of the remote"));
    urlsTitle_->setText(tr("Open on a phone or tablet:"));
    codeTitle_->setText(tr("Access code:"));
    qr_->setAccessibleName(tr("QR code of the address with the access code"));
    newCode_->setText(tr("New code"));
    newCode_->setAccessibleName(tr("New access code, ending every session"));
    clientsTitle_->setText(tr("Connected:"));
    allowChanges_->setText(tr("Allow changes"));
    allowChanges_->setAccessibleName(tr("Allow changes from the remote"));
    osc_->setText(tr("OSC"));
    osc_->setAccessibleName(tr("OSC show control on or off"));
    oscPortLabel_->setText(tr("UDP port:"));
    oscPort_->setAccessibleName(tr("UDP port of OSC show control"));
    startWithProgram_->setText(tr("Start with the program"));
    startWithProgram_->setAccessibleName(tr("Start the remote with the program"));
    helpButton_->setText(tr("Help"));
    helpButton_->setAccessibleName(tr("Help on the remote"));
    close_->setText(tr("Close"));
    close_->setAccessibleName(tr("Close Remote Access"));
    // showState writes the Off and None texts, so it runs again to translate them too.
    showState();
}

} // namespace sorvane
