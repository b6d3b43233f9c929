// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tools > Setup ID: gives the current device a new ID.

#include "session/Session.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QSpinBox;

namespace sorvane
{

class UserPrompts;

class SetupIdDialog : public QDialog
{
    Q_OBJECT
public:
    SetupIdDialog(Session& session, UserPrompts& prompts, QWidget* parent = nullptr);

    void setNewId(int id);
    // The "Setup" button: asks, sends the new ID, reports a confirmation.
    void setup();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    Session& session_;
    UserPrompts& prompts_;
    QLabel* label_;
    QSpinBox* newId_;
    QPushButton* setupButton_;
    QPushButton* cancelButton_;
};

} // namespace sorvane
