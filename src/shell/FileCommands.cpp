// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/FileCommands.h"

#include "link/WaitPumping.h"
#include "model/GroupTable.h"
#include "programs/SetupFilePrompts.h"
#include "programs/SetupFiles.h"
#include "session/Session.h"
#include "widgets/UserPrompts.h"

namespace sorvane
{

FileCommands::FileCommands(Session& session, UserPrompts& prompts, QWidget* parent)
    : session_(session), prompts_(prompts), parent_(parent)
{
}

// groups.current is set by the main window whenever a group's sub-window becomes active.
int FileCommands::determineCurrentGroup()
{
    return session_.state.groups.current;
}

void FileCommands::open()
{
    QString path;
    {
        // The port is closed while the chooser is shown, when the link was connected.
        const DeviceLink::PortClosedScope closed(session_.link);
        // The PortClosedScope ends at the closing brace, so the port is back before the file is
        // read.
        path = prompts_.openFileName(parent_, QString::fromLatin1(SetupFileFilter));
    }
    if (path.isEmpty())
        return;

    auto& state = session_.state;
    const int group = determineCurrentGroup();
    const SetupFileRead read = ReadSetupFile(path);
    switch (read.status) {
    case SetupFileRead::Status::CannotOpen:
        SetupFilePrompts::cannotRead(prompts_, parent_, path, read.reason);
        return;
    case SetupFileRead::Status::WrongLength:
        // A file of the wrong length zeroes readImage but leaves the group's parameters unchanged.
        state.readImage.fill(0);
        SetupFilePrompts::notASetup(prompts_, parent_);
        return;
    case SetupFileRead::Status::Ok:
        break;
    }
    // On success, the read image replaces readImage before it is applied.
    state.readImage = read.image;
    {
        // Loading the set must not send anything.
        const LinkMode::MuteScope mute(state.mode);
        // The MuteScope lasts only for this block, so sending resumes once the set is applied.
        ApplyProgramImage(state.readImage, state.params.group(group));
    }
    // Queued events get three passes before the online check and the question.
    for (int i = 0; i < 3; ++i)
        PumpMessages();

    // Group 0, or a group whose window is not online, gets no offer to refresh the device.
    if (group == 0 || state.groups.slot(group).windowOnline != FlagOn)
        return;
    const auto answer = prompts_.ask(parent_, QMessageBox::Warning, SetupFilePrompts::openCaption(),
                                     QStringLiteral("Do you Refresh Amplifier?"),
                                     QMessageBox::Ok | QMessageBox::Cancel);
    // When storeAndRecall is unset, OK does nothing more. When it is set, the set goes to the slot
    // in state.currentProgram.
    if (answer == QMessageBox::Ok && storeAndRecall)
        storeAndRecall(state.currentProgram);
}

bool FileCommands::save()
{
    auto& state = session_.state;
    // The loop repeats only when the overwrite was refused. An empty name ends it with false.
    for (;;) {
        const QString chosen = prompts_.saveFileName(parent_, QString::fromLatin1(SetupFileFilter));
        if (chosen.isEmpty())
            return false;
        // The name is completed first, so the overwrite question concerns the file that will
        // actually be written.
        const QString path = CompleteSetupFileName(chosen);
        if (!SetupFilePrompts::mayOverwrite(prompts_, parent_, path))
            continue; // the name was refused: ask again from the start

        // The image is packed only once the name is settled, from the group that is current at
        // that moment.
        state.writeImage = PackProgramImage(state.params.group(determineCurrentGroup()));
        QString reason;
        if (WriteSetupFile(path, state.writeImage, &reason))
            return true;
        // A failed write is reported once, and false is returned without asking for another name.
        SetupFilePrompts::cannotWrite(prompts_, parent_, path, reason);
        return false;
    }
}

} // namespace sorvane
