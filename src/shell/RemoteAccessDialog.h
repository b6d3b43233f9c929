// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tools > Remote Access...: switches the web remote on and off and shows what
// a phone needs to join it (the addresses, a QR code of the first one with
// the access code, the code itself), the pages connected, and whether they may
// change anything; and OSC show control on its own UDP port. What it drives
// lives in RemoteService.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QSpinBox;

namespace sorvane
{

class QrCodeView;
class RemoteService;
class SwitchButton;
class TopicHelp;

class RemoteAccessDialog : public QDialog
{
    Q_OBJECT
public:
    RemoteAccessDialog(RemoteService& service, TopicHelp& help, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();
    void fillAddresses();
    void switchRemote(bool on);
    void switchOsc(bool on);
    void showState();
    void showCode();
    void showClients();

    RemoteService& service_;
    TopicHelp& help_;
    SwitchButton* onOff_;
    QLabel* problem_;
    QLabel* addressLabel_;
    QComboBox* address_;
    QLabel* portLabel_;
    QSpinBox* port_;
    QLabel* urlsTitle_;
    QLabel* urls_;
    QrCodeView* qr_;
    QLabel* codeTitle_;
    QLabel* code_;
    QPushButton* newCode_;
    QLabel* clientsTitle_;
    QLabel* clients_;
    SwitchButton* allowChanges_;
    SwitchButton* osc_;
    QLabel* oscPortLabel_;
    QSpinBox* oscPort_;
    QCheckBox* startWithProgram_;
    QPushButton* helpButton_;
    QPushButton* close_;
};

} // namespace sorvane
