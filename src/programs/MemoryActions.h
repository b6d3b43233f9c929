#pragma once

// What the memory window's buttons do, without the window: list the programs
// of the addressed device, recall one into the device and the editor, store
// the editor's settings or a setup file into a slot, delete, and save a
// program to a file. The window shows what these operations report through a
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

    // The opening: the serial port closed and opened again; then, when the
    // link may transmit and the group (its window, for groups 1 to 9) is
    // online, the list-address mode is remembered and set for the group (off
    // for the single-device group, on for the others). False when the
    // window must not open.
    bool open(int group);
    // After the window closed: member 1 selected, the list-address mode put
    // back, the serial port closed and opened again.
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
    // Closing the window ends a running refresh after the slot being asked.
    void stopRefresh();

private:
    class Busy;

    void showRow(int slot, const ProgramHeader& header);
    void markRowAsked(int slot);
    void clearReplyTable();
    // The name from the dialog, stored with the in-use flag into the write
    // image and written into the slot of every member; a member whose write
    // fails is named in a message under the caption.
    void writeNamedImage(int slot, const QString& name, const QString& caption);
    // One file per member (groups 1 to 9) or the one file, each from its
    // own read of the slot.
    void saveProgram(int slot, const QString& chosen, const QString& completed);
    bool saveFrom(int member, int slot, const QString& path);
    void showCurrentProgram();

    Session& session_;
    UserPrompts& prompts_;
    MemoryView view_;
    std::optional<ProgramMemory> memory_;
    int group_ = 0;
    int savedListAddressMode_ = 0;
    int panelProgram_ = 0; // 0: the panel is cleared
};

} // namespace sorvane
