// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the memory window's buttons do, without the window: list the programs
// of the addressed device, recall one into the device and the editor, store
// the editor's settings or a setup file into a slot, delete, and save a
// program to a file. Each button runs as one operation on the bus, for the
// window. The window shows what these operations report through a
// MemoryView; tests drive them directly.

#include "programs/ProgramMemory.h"

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace sorvane
{

class UserPrompts;

// What the operations show and ask through the window. Rows are program slots 1..16.
struct MemoryView {
    std::function<void(int row, int column, const QString& text)> setCell;
    std::function<void(int row)> selectRow;
    std::function<void(bool enabled)> setButtonsEnabled; // the seven action buttons
    std::function<void(bool enabled)> setGridEnabled;
    // ProgressBar1, which counts members while work fans out; (0, 0) hides it.
    std::function<void(int position, int maximum)> memberProgress;
    std::function<void()> panelChanged; // panelText() has changed
    std::function<void(bool visible)> setPanelVisible;
    // The program-name dialog, showing the preset when there is one (else
    // the name it kept): the name entered, or nothing when it was cancelled.
    std::function<std::optional<QString>(const std::optional<QString>& preset)> askName;
    std::function<void()> close;
    QWidget* dialogParent = nullptr; // of the message boxes and file choosers
    const QObject* owner = nullptr;  // the window the operations run for
};

// Grid columns.
inline constexpr int ProgramColumn = 0;
inline constexpr int FlagColumn = 1;
inline constexpr int NameColumn = 2;

class MemoryActions
{
    Q_DECLARE_TR_FUNCTIONS(MemoryActions)
public:
    MemoryActions(Session& session, UserPrompts& prompts, MemoryView view);

    // The opening: the serial port closed and opened again; then true when
    // the link may transmit and the group (its window, for groups 1 to 9) is
    // online. False when the window must not open.
    bool open(int group);
    // After the window closed: member 1 selected, the serial port closed and
    // opened again.
    void closed();
    // The window is shown: the buttons enabled, the panel showing the current
    // program when there is one.
    void shown();
    // The 1-second panel rule: visible only while the link is connected and
    // the window works on the single-device group.
    void tick();

    int group() const { return group_; }
    ProgramMemory* memory() { return memory_ ? &*memory_ : nullptr; }
    // "Current Program is NO. n", or empty when the panel is cleared.
    QString panelText() const;

    // The buttons; slot is the selected row.
    void refresh();
    void upload(int slot);
    void fileDown(int slot);
    void setupDown(int slot);
    void deleteProgram(int slot);
    void deleteAll();
    void save(int slot);
    void ok();
    // File > Open's offer: the group's set stored into the slot of its
    // devices under the name given, then the slot recalled (also without a
    // name). Runs for `owner`.
    void storeAndRecall(int group, int slot, const std::optional<QString>& name,
                        const QObject* owner);

private:
    class Busy;

    // Runs the work as the window's operation on the bus; false when
    // another operation runs.
    bool operate(const QString& title, const std::function<void(Operation&)>& work);
    void showRow(int slot, const ProgramHeader& header);
    void markRowAsked(int slot);
    // The name from the dialog, stored with the in-use flag into the write
    // image and written into the slot of every member; a member whose write
    // fails is named in a message under the caption.
    void writeNamedImage(Operation& operation, int slot, const QString& name,
                         const QString& caption);
    // One file per member (groups 1 to 9) or the one file, each from its
    // own read of the slot.
    void saveProgram(Operation& operation, int slot, const QString& chosen,
                     const QString& completed);
    bool saveFrom(Operation& operation, int member, int slot, const QString& path);
    void showCurrentProgram();

    Session& session_;
    UserPrompts& prompts_;
    MemoryView view_;
    std::optional<ProgramMemory> memory_;
    int group_ = 0;
    int panelProgram_ = 0; // 0: the panel is cleared
};

} // namespace sorvane
