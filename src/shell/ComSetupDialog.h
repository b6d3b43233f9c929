// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "shell/ComSetup.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace sorvane
{

class ComSetupDialog : public QDialog
{
    Q_OBJECT
public:
    ComSetupDialog(ComSetup& setup, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void done(int result) override;

private:
    void retranslate();
    void fillList();
    void chooseEntry(int row);
    void showCurrent();
    // "Network...": asks for a serial device server and takes it.
    void chooseNetwork();
    static constexpr int NetworkEntry = -1;
    // Enter and OK: takes the port the field shows and closes, or says why
    // not and stays open.
    void takeShownPort();

    ComSetup& setup_;
    QComboBox* list_;
    QLabel* label_;
    QLabel* problem_;
    QPushButton* ok_;
};

} // namespace sorvane
