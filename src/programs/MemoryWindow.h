// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The memory window: the 16 program slots of the addressed device in a grid,
// with the buttons that list, recall, store, delete and save programs. What
// the buttons do lives in MemoryActions; this window only shows it and passes
// the person's choices on. Created once and reused; it opens modally for the
// group of the active group window.

#include "programs/MemoryActions.h"

#include <QDialog>
#include <QTimer>
#include <array>

class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace sorvane
{

class ProgramNameDialog;

class MemoryWindow : public QDialog
{
    Q_OBJECT
public:
    MemoryWindow(Session& session, UserPrompts& prompts, QWidget* parent = nullptr);

    // "Memory...": opens the window modally for the group, named with the
    // group window's caption (groups 1 to 9), when the group is online.
    void openFor(int group, const QString& groupCaption);
    // The opening and the closing of openFor() on their own, for a window
    // shown without waiting: prepare() is false when the window must not open.
    bool prepare(int group, const QString& groupCaption);
    void finish();

    // File > Open's offer: asks for a name and stores the current group's set
    // into the slot of its devices, then recalls the slot (also when the name
    // was not given).
    void storeAndRecall(int slot);

    MemoryActions& actions() { return actions_; }
    ProgramNameDialog& nameDialog() { return *nameDialog_; }
    // The panel's 1-second timer; tests stop it and tick by hand.
    QTimer& panelTimer() { return panelTimer_; }
    // The slot of the grid's current row.
    int selectedSlot() const;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    MemoryView makeView();
    void setCell(int row, int column, const QString& text);
    void showMemberProgress(int position, int maximum);
    void retranslate();

    Session& session_;
    MemoryActions actions_;
    QTableWidget* grid_;
    std::array<QPushButton*, 8> buttons_{};
    QProgressBar* memberBar_;
    QLabel* panel_;
    ProgramNameDialog* nameDialog_;
    QTimer panelTimer_;
    QString groupCaption_;
};

} // namespace sorvane
