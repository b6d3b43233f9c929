// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Asks for a serial device server: its host, its TCP port, and whether it
// takes raw bytes or Telnet with COM-port control.

#include "link/NetworkAddress.h"

#include <QDialog>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QSpinBox;

namespace sorvane
{

class NetworkPortDialog : public QDialog
{
    Q_OBJECT
public:
    explicit NetworkPortDialog(QWidget* parent = nullptr);

    void setAddress(const NetworkAddress& address);
    // The address the fields give; nothing while the host is empty or not a host.
    std::optional<NetworkAddress> address() const;

private:
    void takeAddress();

    QLineEdit* host_;
    QSpinBox* port_;
    QComboBox* mode_;
    QLabel* problem_;
};

} // namespace sorvane
