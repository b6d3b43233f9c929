// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/MemoryActions.h"

#include "link/WaitPumping.h"
#include "programs/SetupFilePrompts.h"
#include "programs/SetupFiles.h"
#include "session/Session.h"
#include "widgets/UserPrompts.h"

#include <cmath>
#include <utility>

namespace sorvane
{

namespace
{
// Passed to reopenPort both when the window opens and after it closes, so each opening and closing
// cycles the serial port.
constexpr int PortPauseMs = 30;
// File Down and Setup Down wait this long even when the name dialog was cancelled and nothing was
// written, then read the slot's header again.
constexpr int SettleBeforeHeaderMs = 300; // after a write, before the slot is asked again
// Delete All moves the bar by this much per slot, rounded up. Slot 1 gives ceil(5.5) = 6, slot 3
// gives ceil(16.5) = 17 and slot 16 gives 88. The bar is set back to 0 once the loop ends.
constexpr double DeleteAllProgressStep = 5.5;
// The Flag column's mark for a slot whose header says it is in use; a free slot shows an empty
// cell.
const QString InUseMark = QStringLiteral("\u221A");

// Every MemoryView member may be left empty, and a call to an empty one is skipped. This is why
// tests can drive the actions with only some callbacks set.
template <typename Callback, typename... Args> void Call(const Callback& callback, Args&&... args)
{
    if (callback)
        callback(std::forward<Args>(args)...);
}

// A name as a file or a device stores it, for the name box: up to the first
// NUL, which would otherwise sit invisibly in the box.
QString NameForBox(const ProgramImage& image)
{
    // When the name holds no NUL, indexOf gives -1 and left(-1) keeps the whole string. So "AB"
    // followed by NULs becomes "AB", and a name without one stays as it is.
    const QString name = ProgramName(image);
    return name.left(name.indexOf(QChar(0)));
}
} // namespace

// The seven action buttons, and the grid for the operations that change
// slots, are disabled while an operation runs.
class MemoryActions::Busy
{
public:
    // The grid flag is true for Refresh, File Down, Setup Down, Delete and Delete All, and false
    // for Upload and Save.
    Busy(const MemoryView& view, bool grid) : view_(view), grid_(grid)
    {
        Call(view_.setButtonsEnabled, false);
        if (grid_)
            Call(view_.setGridEnabled, false);
    }
    // Buttons (and the grid, when it was taken) are enabled again on every way out of the work,
    // early returns included. They come back on whatever their state was before.
    ~Busy()
    {
        Call(view_.setButtonsEnabled, true);
        if (grid_)
            Call(view_.setGridEnabled, true);
    }
    // Without copies, only one destructor re-enables the controls.
    Busy(const Busy&) = delete;
    Busy& operator=(const Busy&) = delete;

private:
    const MemoryView& view_;
    bool grid_;
};

MemoryActions::MemoryActions(Session& session, UserPrompts& prompts, MemoryView view)
    : session_(session), prompts_(prompts), view_(std::move(view))
{
}

// The port is reopened first, so it is cycled even when a later check then refuses the window.
bool MemoryActions::open(int group)
{
    auto& state = session_.state;
    if (!session_.link.reopenPort(PortPauseMs))
        return false;
    // Groups run from 1 to SingleDeviceGroup, and nothing opens while the link may not transmit.
    if (!state.mode.transmitEnabled() || group < 1 || group > SingleDeviceGroup)
        return false;
    const auto& slot = state.groups.slot(group);
    const bool single = group == SingleDeviceGroup;
    // The single-device group is judged by its online flag, every other group by its window's.
    // Only FlagOn counts.
    if ((single ? slot.online : slot.windowOnline) != FlagOn)
        return false;

    // The memory is built only after every check passed, and it reports member progress straight
    // to the window's bar. The panel starts cleared: panelProgram_ 0 makes panelText() empty.
    group_ = group;
    memory_.emplace(state.groups, group);
    memory_->memberProgress = view_.memberProgress;
    panelProgram_ = 0;
    Call(view_.panelChanged);
    return true;
}

void MemoryActions::closed()
{
    // Without a successful open there is nothing to drop, and the port is left alone.
    if (!memory_)
        return;
    memory_.reset();
    session_.link.reopenPort(PortPauseMs);
}

void MemoryActions::shown()
{
    Call(view_.setButtonsEnabled, true);
    showCurrentProgram();
}

void MemoryActions::tick()
{
    // Evaluated again on each timer tick, so the panel hides as soon as the link drops.
    Call(view_.setPanelVisible, session_.state.mode.connected() && group_ == SingleDeviceGroup);
}

QString MemoryActions::panelText() const
{
    // Any value outside 1..ProgramSlotCount, such as the 0 set by open, gives an empty panel.
    if (panelProgram_ < 1 || panelProgram_ > ProgramSlotCount)
        return {};
    return tr("Current Program is NO. %1").arg(panelProgram_);
}

bool MemoryActions::operate(const QString& title, const std::function<void(Operation&)>& work)
{
    // The owner given here is the one the window cancels in done(), so closing the window ends
    // this work.
    return session_.bus().run(title, view_.owner, work);
}

void MemoryActions::refresh()
{
    if (!memory_)
        return;
    operate(tr("Refresh"), [this](Operation& operation) {
        // Busy lives inside the work, so a refused run never disables the buttons. All rows are
        // blanked first; each header then fills its row as it arrives and moves the selection to
        // it.
        const Busy busy(view_, true);
        for (int slot = 1; slot <= ProgramSlotCount; ++slot)
            showRow(slot, {});
        memory_->refresh(operation, [this](int slot, const ProgramHeader& header) {
            Call(view_.selectRow, slot);
            showRow(slot, header);
        });
    });
}

void MemoryActions::upload(int slot)
{
    if (!memory_)
        return;
    operate(tr("Upload"), [this, slot](Operation& operation) {
        const Busy busy(view_, false);
        // The slot number is rewritten and the flag cleared, while the old name stays until the
        // header comes back.
        markRowAsked(slot);
        const ProgramHeader header = memory_->queryHeader(operation, slot);
        showRow(slot, header);
        // A free slot is only shown; nothing is asked or read.
        if (!header.inUse)
            return;
        const auto answer = prompts_.ask(view_.dialogParent, QMessageBox::Question, tr("Upload"),
                                         tr("Do you Refresh Amplifier and interface?"),
                                         QMessageBox::Yes | QMessageBox::No);
        if (answer != QMessageBox::Yes)
            return;

        const std::optional<ProgramImage> image = memory_->readProgram(operation, slot);
        // Recall happens only after the whole program was read, so a failed read leaves the
        // device's current program as it was.
        if (image) {
            memory_->recall(operation, slot);
            showCurrentProgram();
        }
        // The bar is shown full and then cleared, whether or not the read succeeded.
        operation.progress(100);
        operation.progress(0);
        if (!image)
            return;

        auto& state = session_.state;
        state.readImage = *image;
        {
            // Loading the set must not send anything.
            const LinkMode::MuteScope mute(state.mode);
            // An image read whole but marked not in use resets the group's parameters instead of
            // loading them.
            if (ProgramIsInUse(state.readImage)) {
                ApplyProgramImage(state.readImage, state.params.group(group_));
                Call(session_.hooks.showProgramName, ProgramName(state.readImage));
            } else {
                state.params.ResetGroupParams(group_);
            }
        }
        // The window closes only after a successful load.
        Call(view_.close);
    });
}

void MemoryActions::fileDown(int slot)
{
    if (!memory_)
        return;
    operate(tr("File Down"), [this, slot](Operation& operation) {
        const Busy busy(view_, true);
        const QString path =
            prompts_.openFileName(view_.dialogParent, QString::fromLatin1(SetupFileFilter));
        // An empty path means the file chooser was cancelled; the slot is not read again.
        if (path.isEmpty())
            return;
        auto& state = session_.state;
        const SetupFileRead read = ReadSetupFile(path);
        // Only a file that cannot be opened stops here. Any other status that is not Ok still asks
        // for a name without a preset, writes nothing, and re-reads the slot.
        if (read.status == SetupFileRead::Status::CannotOpen) {
            SetupFilePrompts::cannotRead(prompts_, view_.dialogParent, path, read.reason);
            return;
        }
        // A file of another length is not loaded; the name is still asked for.
        std::optional<QString> preset;
        if (read.status == SetupFileRead::Status::Ok) {
            // writeImage changes only for a file that read Ok, so the image written below is
            // always the file's.
            state.writeImage = read.image;
            preset = NameForBox(state.writeImage);
        }
        // A view without a name dialog counts as a cancelled one.
        const std::optional<QString> name = view_.askName ? view_.askName(preset) : std::nullopt;
        if (name && read.status == SetupFileRead::Status::Ok)
            writeNamedImage(operation, slot, *name, tr("File Down"));
        operation.listen(SettleBeforeHeaderMs);
        showRow(slot, memory_->queryHeader(operation, slot));
        operation.progress(0);
    });
}

void MemoryActions::setupDown(int slot)
{
    if (!memory_)
        return;
    operate(tr("Setup Down"), [this, slot](Operation& operation) {
        const Busy busy(view_, true);
        const std::optional<QString> name =
            view_.askName ? view_.askName(std::nullopt) : std::nullopt;
        if (name) {
            auto& state = session_.state;
            // The image is packed from the editor's current parameters for this window's group.
            state.writeImage = PackProgramImage(state.params.group(group_));
            writeNamedImage(operation, slot, *name, tr("Setup Down"));
        }
        operation.listen(SettleBeforeHeaderMs);
        showRow(slot, memory_->queryHeader(operation, slot));
    });
}

void MemoryActions::deleteProgram(int slot)
{
    if (!memory_)
        return;
    operate(tr("Delete"), [this, slot](Operation& operation) {
        const Busy busy(view_, true);
        operation.progress(0);
        // progress(0) clears the bar before the slot is asked.
        markRowAsked(slot);
        const ProgramHeader header = memory_->queryHeader(operation, slot);
        showRow(slot, header);
        if (!header.inUse)
            return;
        const auto answer =
            prompts_.ask(view_.dialogParent, QMessageBox::Warning, tr("Delete program"),
                         tr("Delete this program?"), QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok)
            return;
        // Each member deletes the slot, and the row shows each result in turn, so the last
        // member's header is what stays visible.
        memory_->forEachMember(
            [&](int) { showRow(slot, memory_->deleteProgram(operation, slot)); });
    });
}

void MemoryActions::deleteAll()
{
    if (!memory_)
        return;
    operate(tr("Delete All"), [this](Operation& operation) {
        const Busy busy(view_, true);
        const auto answer =
            prompts_.ask(view_.dialogParent, QMessageBox::Warning, tr("Delete program"),
                         tr("Delete all program?"), QMessageBox::Ok | QMessageBox::Cancel);
        if (answer != QMessageBox::Ok)
            return;
        // Unlike Delete, no header is read first: all slots 1..ProgramSlotCount are deleted on
        // every member. PumpMessages lets the window repaint between slots.
        for (int slot = 1; slot <= ProgramSlotCount; ++slot) {
            operation.progress(static_cast<int>(std::ceil(slot * DeleteAllProgressStep)));
            Call(view_.selectRow, slot);
            memory_->forEachMember(
                [&](int) { showRow(slot, memory_->deleteProgram(operation, slot)); });
            PumpMessages();
        }
        operation.progress(0);
    });
}

void MemoryActions::save(int slot)
{
    if (!memory_)
        return;
    operate(tr("Save"), [this, slot](Operation& operation) {
        const Busy busy(view_, false);
        // A refused overwrite starts over: the slot is asked again, then the name.
        for (;;) {
            // The header is read again on every pass, so a slot that became blank meanwhile ends
            // with the blank warning.
            const ProgramHeader header = memory_->queryHeader(operation, slot);
            showRow(slot, header);
            if (!header.inUse) {
                prompts_.tell(view_.dialogParent, QMessageBox::Warning, tr("Save file..."),
                              tr("This Program is blank."));
                return;
            }
            const QString chosen =
                prompts_.saveFileName(view_.dialogParent, QString::fromLatin1(SetupFileFilter));
            // An empty name means the save dialog was cancelled.
            if (chosen.isEmpty())
                return;
            const QString completed = CompleteSetupFileName(chosen);
            // A refused overwrite goes back to the top of the loop instead of returning.
            if (!SetupFilePrompts::mayOverwrite(prompts_, view_.dialogParent, completed))
                continue;
            // Both names are passed on: the completed one for a single file, the chosen one to
            // build per-member names.
            saveProgram(operation, slot, chosen, completed);
            return;
        }
    });
}

void MemoryActions::ok()
{
    // Member 1 is selected again only when the window had opened its memory. The session's bar is
    // cleared and the buttons re-enabled before the window closes.
    if (memory_)
        memory_->selectMember(1);
    session_.progress(0);
    Call(view_.setButtonsEnabled, true);
    Call(view_.close);
}

void MemoryActions::storeAndRecall(int group, int slot, const std::optional<QString>& name,
                                   const QObject* owner)
{
    // This does not depend on the window having opened. It builds a ProgramMemory of its own for
    // the group and checks only the group's range, not the slot.
    if (group < 1 || group > SingleDeviceGroup)
        return;
    session_.bus().run(tr("Setup Down"), owner, [&](Operation& operation) {
        ProgramMemory(session_.state.groups, group).storeAndRecall(operation, slot, name);
    });
}

void MemoryActions::showRow(int slot, const ProgramHeader& header)
{
    // A default header is not in use, so passing {} blanks the flag and the name while keeping the
    // slot number.
    Call(view_.setCell, slot, ProgramColumn, QString::number(slot));
    Call(view_.setCell, slot, FlagColumn, header.inUse ? InUseMark : QString());
    Call(view_.setCell, slot, NameColumn, header.inUse ? header.name : QString());
}

void MemoryActions::markRowAsked(int slot)
{
    // The name cell is left alone, so the previous name stays visible while the slot is being
    // asked.
    Call(view_.setCell, slot, ProgramColumn, QString::number(slot));
    Call(view_.setCell, slot, FlagColumn, QString());
}

void MemoryActions::writeNamedImage(Operation& operation, int slot, const QString& name,
                                    const QString& caption)
{
    auto& image = session_.state.writeImage;
    // The row shows the stored bytes read as Latin-1, so the grid shows the name as it will be
    // written rather than as it was typed.
    const QByteArray stored = ProgramNameBytes(name);
    Call(view_.setCell, slot, ProgramColumn, QString::number(slot));
    Call(view_.setCell, slot, FlagColumn, QString());
    Call(view_.setCell, slot, NameColumn, QString::fromLatin1(stored));
    // The name and the in-use flag go into the image before any member writes. Every member is
    // then given the same image.
    SetProgramName(image, stored);
    image[ImageLayout::InUse] = ProgramInUse;
    memory_->forEachMember([&](int member) {
        // A write that ends unacknowledged leaves part of a program in the
        // slot, which the row and Refresh list like any other: say so.
        if (!memory_->writeProgram(operation, slot, image))
            prompts_.tell(view_.dialogParent, QMessageBox::Warning, caption,
                          tr("Program %1 could not be written to device %2.")
                              .arg(slot)
                              .arg(memory_->deviceOf(member)));
    });
}

void MemoryActions::saveProgram(Operation& operation, int slot, const QString& chosen,
                                const QString& completed)
{
    // Without fan-out, one file is saved at the completed path from the selected member only.
    if (!memory_->fansOut()) {
        saveFrom(operation, memory_->selectedMember(), slot, completed);
        return;
    }
    memory_->forEachMember([&](int member) {
        // Per-member names are built from the path as chosen, not the completed one.
        saveFrom(operation, member, slot, MemberSetupFileName(chosen, memory_->deviceOf(member)));
    });
}

bool MemoryActions::saveFrom(Operation& operation, int member, int slot, const QString& path)
{
    // A program that did not arrive whole is not saved: a file with holes
    // would load as a different setup without anyone noticing.
    const std::optional<ProgramImage> image = memory_->readProgram(operation, slot);
    if (!image) {
        prompts_.tell(view_.dialogParent, QMessageBox::Warning, tr("Save file..."),
                      tr("Program %1 could not be read from device %2. No file was written.")
                          .arg(slot)
                          .arg(memory_->deviceOf(member)));
        return false;
    }
    QString reason;
    // The returned bool is true only when the file was written; each failure has already shown its
    // own message.
    if (WriteSetupFile(path, *image, &reason))
        return true;
    SetupFilePrompts::cannotWrite(prompts_, view_.dialogParent, path, reason);
    return false;
}

void MemoryActions::showCurrentProgram()
{
    const int program = session_.state.currentProgram;
    // An out-of-range current program leaves the panel as it was instead of clearing it.
    if (program < 1 || program > ProgramSlotCount)
        return;
    panelProgram_ = program;
    Call(view_.panelChanged);
}

} // namespace sorvane
