#include "programs/MemoryActions.h"

#include "link/TransmitMute.h"
#include "link/WaitPumping.h"
#include "programs/SetupFilePrompts.h"
#include "programs/SetupFiles.h"
#include "widgets/UserPrompts.h"

#include <cmath>
#include <utility>

namespace sorvane
{

namespace
{
constexpr int PortPauseMs = 30;
constexpr int SettleBeforeHeaderMs = 300; // after a write, before the slot is asked again
constexpr double DeleteAllProgressStep = 5.5;
const QString InUseMark = QStringLiteral("\u221A");

template <typename Callback, typename... Args> void Call(const Callback& callback, Args&&... args)
{
    if (callback)
        callback(std::forward<Args>(args)...);
}

// A name as a file or a device stores it, for the name box: up to the first
// NUL, which would otherwise sit invisibly in the box.
QString NameForBox(const ProgramImage& image)
{
    const QString name = ProgramName(image);
    return name.left(name.indexOf(QChar(0)));
}
} // namespace

// The seven action buttons, and the grid for the operations that change
// slots, are disabled while an operation runs.
class MemoryActions::Busy
{
public:
    Busy(const MemoryView& view, bool grid) : view_(view), grid_(grid)
    {
        Call(view_.setButtonsEnabled, false);
        if (grid_)
            Call(view_.setGridEnabled, false);
    }
    ~Busy()
    {
        Call(view_.setButtonsEnabled, true);
        if (grid_)
            Call(view_.setGridEnabled, true);
    }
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

bool MemoryActions::open(int group)
{
    auto& state = session_.state;
    if (!session_.link.reopenPort(PortPauseMs))
        return false;
    if (state.transmitEnabled != FlagOn || group < 1 || group > SingleDeviceGroup)
        return false;
    const auto& slot = state.groups.slot(group);
    const bool single = group == SingleDeviceGroup;
    if ((single ? slot.online : slot.windowOnline) != FlagOn)
        return false;

    savedListAddressMode_ = state.groups.listAddressMode;
    state.groups.listAddressMode = single ? 0 : FlagOn;
    group_ = group;
    memory_.emplace(session_, group);
    memory_->memberProgress = view_.memberProgress;
    panelProgram_ = 0;
    Call(view_.panelChanged);
    return true;
}

void MemoryActions::closed()
{
    if (!memory_)
        return;
    memory_->selectMember(1);
    memory_.reset();
    session_.state.groups.listAddressMode = savedListAddressMode_;
    session_.link.reopenPort(PortPauseMs);
}

void MemoryActions::shown()
{
    Call(view_.setButtonsEnabled, true);
    showCurrentProgram();
}

void MemoryActions::tick()
{
    Call(view_.setPanelVisible,
         session_.state.link.linkConnected == 1 && group_ == SingleDeviceGroup);
}

QString MemoryActions::panelText() const
{
    if (panelProgram_ < 1 || panelProgram_ > ProgramSlotCount)
        return {};
    return tr("Current Program is NO. %1").arg(panelProgram_);
}

void MemoryActions::refresh()
{
    if (!memory_)
        return;
    const Busy busy(view_, true);
    for (int slot = 1; slot <= ProgramSlotCount; ++slot)
        showRow(slot, {});
    memory_->refresh([this](int slot, const ProgramHeader& header) {
        Call(view_.selectRow, slot);
        showRow(slot, header);
    });
}

void MemoryActions::upload(int slot)
{
    if (!memory_)
        return;
    const Busy busy(view_, false);
    clearReplyTable();
    markRowAsked(slot);
    const ProgramHeader header = memory_->queryHeader(slot);
    showRow(slot, header);
    if (!header.inUse)
        return;
    const auto answer = prompts_.ask(view_.dialogParent, QMessageBox::Question, tr("Upload"),
                                     tr("Do you Refresh Amplifier and interface?"),
                                     QMessageBox::Yes | QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;

    const std::optional<ProgramImage> image = memory_->readProgram(slot);
    if (image) {
        memory_->recall(slot);
        showCurrentProgram();
    }
    session_.progress(100);
    session_.progress(0);
    if (!image)
        return;

    auto& state = session_.state;
    state.readImage = *image;
    Call(view_.close);
    // Loading the set must not send anything.
    const TransmitMute mute(state.link);
    if (ProgramIsInUse(state.readImage)) {
        ApplyProgramImage(state.readImage, state.params.group(group_));
        Call(session_.hooks.showProgramName, ProgramName(state.readImage));
    } else {
        state.params.ResetGroupParams(group_);
    }
}

void MemoryActions::fileDown(int slot)
{
    if (!memory_)
        return;
    const Busy busy(view_, true);
    clearReplyTable();
    const QString path =
        prompts_.openFileName(view_.dialogParent, QString::fromLatin1(SetupFileFilter));
    if (path.isEmpty())
        return;
    auto& state = session_.state;
    const SetupFileRead read = ReadSetupFile(path);
    if (read.status == SetupFileRead::Status::CannotOpen) {
        SetupFilePrompts::cannotRead(prompts_, view_.dialogParent, path, read.reason);
        return;
    }
    // A file of another length is not loaded; the name is still asked for.
    std::optional<QString> preset;
    if (read.status == SetupFileRead::Status::Ok) {
        state.writeImage = read.image;
        preset = NameForBox(state.writeImage);
    }
    const std::optional<QString> name = view_.askName ? view_.askName(preset) : std::nullopt;
    if (name && read.status == SetupFileRead::Status::Ok)
        writeNamedImage(slot, *name, tr("File Down"));
    session_.wait(SettleBeforeHeaderMs);
    showRow(slot, memory_->queryHeader(slot));
    session_.progress(0);
}

void MemoryActions::setupDown(int slot)
{
    if (!memory_)
        return;
    const Busy busy(view_, true);
    clearReplyTable();
    const std::optional<QString> name = view_.askName ? view_.askName(std::nullopt) : std::nullopt;
    if (name) {
        auto& state = session_.state;
        state.writeImage = PackProgramImage(state.params.group(group_));
        writeNamedImage(slot, *name, tr("Setup Down"));
    }
    session_.wait(SettleBeforeHeaderMs);
    showRow(slot, memory_->queryHeader(slot));
}

void MemoryActions::deleteProgram(int slot)
{
    if (!memory_)
        return;
    const Busy busy(view_, true);
    clearReplyTable();
    session_.progress(0);
    markRowAsked(slot);
    const ProgramHeader header = memory_->queryHeader(slot);
    showRow(slot, header);
    if (!header.inUse)
        return;
    const auto answer =
        prompts_.ask(view_.dialogParent, QMessageBox::Warning, tr("Delete program"),
                     tr("Delete this program?"), QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    memory_->forEachMember([&](int) { showRow(slot, memory_->deleteProgram(slot)); });
}

void MemoryActions::deleteAll()
{
    if (!memory_)
        return;
    const Busy busy(view_, true);
    clearReplyTable();
    const auto answer =
        prompts_.ask(view_.dialogParent, QMessageBox::Warning, tr("Delete program"),
                     tr("Delete all program?"), QMessageBox::Ok | QMessageBox::Cancel);
    if (answer != QMessageBox::Ok)
        return;
    for (int slot = 1; slot <= ProgramSlotCount; ++slot) {
        session_.progress(static_cast<int>(std::ceil(slot * DeleteAllProgressStep)));
        Call(view_.selectRow, slot);
        memory_->forEachMember([&](int) { showRow(slot, memory_->deleteProgram(slot)); });
        PumpMessages();
    }
    session_.progress(0);
}

void MemoryActions::save(int slot)
{
    if (!memory_)
        return;
    const Busy busy(view_, false);
    // A refused overwrite starts over: the slot is asked again, then the name.
    for (;;) {
        clearReplyTable();
        const ProgramHeader header = memory_->queryHeader(slot);
        showRow(slot, header);
        if (!header.inUse) {
            prompts_.tell(view_.dialogParent, QMessageBox::Warning, tr("Save file..."),
                          tr("This Program is blank."));
            return;
        }
        const QString chosen =
            prompts_.saveFileName(view_.dialogParent, QString::fromLatin1(SetupFileFilter));
        if (chosen.isEmpty())
            return;
        const QString completed = CompleteSetupFileName(chosen);
        if (!SetupFilePrompts::mayOverwrite(prompts_, view_.dialogParent, completed))
            continue;
        saveProgram(slot, chosen, completed);
        return;
    }
}

void MemoryActions::ok()
{
    if (memory_) {
        memory_->selectMember(1);
        memory_->stopRefresh();
    }
    session_.progress(0);
    Call(view_.setButtonsEnabled, true);
    Call(view_.close);
}

void MemoryActions::stopRefresh()
{
    if (memory_)
        memory_->stopRefresh();
}

void MemoryActions::showRow(int slot, const ProgramHeader& header)
{
    Call(view_.setCell, slot, ProgramColumn, QString::number(slot));
    Call(view_.setCell, slot, FlagColumn, header.inUse ? InUseMark : QString());
    Call(view_.setCell, slot, NameColumn, header.inUse ? header.name : QString());
}

void MemoryActions::markRowAsked(int slot)
{
    Call(view_.setCell, slot, ProgramColumn, QString::number(slot));
    Call(view_.setCell, slot, FlagColumn, QString());
}

void MemoryActions::clearReplyTable()
{
    session_.state.replies.clearEntries(1, ReplySlotCount - 1);
}

void MemoryActions::writeNamedImage(int slot, const QString& name, const QString& caption)
{
    auto& image = session_.state.writeImage;
    const QByteArray stored = ProgramNameBytes(name);
    Call(view_.setCell, slot, ProgramColumn, QString::number(slot));
    Call(view_.setCell, slot, FlagColumn, QString());
    Call(view_.setCell, slot, NameColumn, QString::fromLatin1(stored));
    SetProgramName(image, stored);
    image[ImageLayout::InUse] = ProgramInUse;
    memory_->forEachMember([&](int member) {
        // A write that ends unacknowledged leaves part of a program in the
        // slot, which the row and Refresh list like any other: say so.
        if (!memory_->writeProgram(slot, image))
            prompts_.tell(view_.dialogParent, QMessageBox::Warning, caption,
                          tr("Program %1 could not be written to device %2.")
                              .arg(slot)
                              .arg(memory_->deviceOf(member)));
    });
}

void MemoryActions::saveProgram(int slot, const QString& chosen, const QString& completed)
{
    if (!memory_->fansOut()) {
        saveFrom(memory_->selectedMember(), slot, completed);
        return;
    }
    memory_->forEachMember([&](int member) {
        saveFrom(member, slot, MemberSetupFileName(chosen, memory_->deviceOf(member)));
    });
}

bool MemoryActions::saveFrom(int member, int slot, const QString& path)
{
    // A program that did not arrive whole is not saved: a file with holes
    // would load as a different setup without anyone noticing.
    const std::optional<ProgramImage> image = memory_->readProgram(slot);
    if (!image) {
        prompts_.tell(view_.dialogParent, QMessageBox::Warning, tr("Save file..."),
                      tr("Program %1 could not be read from device %2. No file was written.")
                          .arg(slot)
                          .arg(memory_->deviceOf(member)));
        return false;
    }
    QString reason;
    if (WriteSetupFile(path, *image, &reason))
        return true;
    SetupFilePrompts::cannotWrite(prompts_, view_.dialogParent, path, reason);
    return false;
}

void MemoryActions::showCurrentProgram()
{
    const int program = session_.state.currentProgram;
    if (program < 1 || program > ProgramSlotCount)
        return;
    panelProgram_ = program;
    Call(view_.panelChanged);
}

} // namespace sorvane
