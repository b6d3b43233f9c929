#include "shell/FileCommands.h"

#include "link/TransmitMute.h"
#include "link/WaitPumping.h"
#include "model/GroupTable.h"
#include "programs/SetupFilePrompts.h"
#include "programs/SetupFiles.h"
#include "session/Session.h"
#include "widgets/UserPrompts.h"

namespace sorvane
{

namespace
{
// The serial port is closed while a chooser is shown if the link is
// connected, and reopened when the guard ends.
class PortClosedWhileChoosing
{
public:
    explicit PortClosedWhileChoosing(Session& session)
        : session_(session), wasConnected_(session.state.link.linkConnected == 1)
    {
        if (!wasConnected_)
            return;
        session_.link.closePort();
        session_.state.link.linkConnected = 0;
    }
    ~PortClosedWhileChoosing()
    {
        if (!wasConnected_)
            return;
        session_.link.openPort();
        session_.state.link.linkConnected = 1;
    }
    PortClosedWhileChoosing(const PortClosedWhileChoosing&) = delete;
    PortClosedWhileChoosing& operator=(const PortClosedWhileChoosing&) = delete;

private:
    Session& session_;
    bool wasConnected_;
};
} // namespace

FileCommands::FileCommands(Session& session, UserPrompts& prompts, QWidget* parent)
    : session_(session), prompts_(prompts), parent_(parent)
{
}

int FileCommands::determineCurrentGroup()
{
    auto& groups = session_.state.groups;
    if (session_.link.activeGroupTag) {
        if (const auto tag = session_.link.activeGroupTag())
            groups.current = GroupFromTag(*tag);
    }
    return groups.current;
}

void FileCommands::open()
{
    QString path;
    {
        const PortClosedWhileChoosing closed(session_);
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
        state.readImage.fill(0);
        SetupFilePrompts::notASetup(prompts_, parent_);
        return;
    case SetupFileRead::Status::Ok:
        break;
    }
    state.readImage = read.image;
    {
        // Loading the set must not send anything.
        const TransmitMute mute(state.link);
        ApplyProgramImage(state.readImage, state.params.group(group));
    }
    for (int i = 0; i < 3; ++i)
        PumpMessages();

    if (group == 0 || state.groups.slot(group).windowOnline != FlagOn)
        return;
    const auto answer = prompts_.ask(parent_, QMessageBox::Warning, SetupFilePrompts::openCaption(),
                                     QStringLiteral("Do you Refresh Amplifier?"),
                                     QMessageBox::Ok | QMessageBox::Cancel);
    if (answer == QMessageBox::Ok && storeAndRecall)
        storeAndRecall(state.currentProgram);
}

bool FileCommands::save()
{
    auto& state = session_.state;
    for (;;) {
        const QString chosen = prompts_.saveFileName(parent_, QString::fromLatin1(SetupFileFilter));
        if (chosen.isEmpty())
            return false;
        const QString path = CompleteSetupFileName(chosen);
        if (!SetupFilePrompts::mayOverwrite(prompts_, parent_, path))
            continue; // the name was refused: ask again from the start

        state.writeImage = PackProgramImage(state.params.group(determineCurrentGroup()));
        QString reason;
        if (WriteSetupFile(path, state.writeImage, &reason))
            return true;
        SetupFilePrompts::cannotWrite(prompts_, parent_, path, reason);
        return false;
    }
}

} // namespace sorvane
