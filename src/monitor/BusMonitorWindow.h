// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tools > Bus Monitor: a window beside the main window that lists the frames
// on the bus as they pass, with pause, filters, clear and save as text. What
// it shows lives in BusMonitorModel; this window only sets up the controls.
// It captures while it is shown; hidden, the link's tap is off.

#include "monitor/BusMonitorModel.h"

#include <QWidget>

class QComboBox;
class QPushButton;
class QSpinBox;
class QTableView;

namespace sorvane
{

class UserPrompts;

class BusMonitorWindow : public QWidget
{
    Q_OBJECT
public:
    BusMonitorWindow(LinkTap& tap, UserPrompts& prompts, QWidget* parent = nullptr);

    BusMonitorModel& model() { return model_; }
    // Save...: asks for a file and writes the rows shown as text.
    void save();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void fillCommandFilter();
    void applyCommandFilter();
    void followNewRows();
    void retranslate();

    BusMonitorModel model_;
    UserPrompts& prompts_;
    QTableView* table_;
    QPushButton* pause_;
    QSpinBox* device_;
    QComboBox* command_;
    QPushButton* clear_;
    QPushButton* save_;
};

} // namespace sorvane
