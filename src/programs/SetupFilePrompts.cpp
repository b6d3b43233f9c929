// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/SetupFilePrompts.h"

#include "widgets/UserPrompts.h"

#include <QDir>
#include <QFileInfo>

namespace sorvane
{

namespace
{
QString Shown(const QString& path)
{
    // Paths are shown with the platform's own separators.
    return QDir::toNativeSeparators(path);
}

QString WithReason(QString text, const QString& reason)
{
    // An empty reason leaves the text as it is; any other reason follows after a blank line.
    if (!reason.isEmpty())
        text += QStringLiteral("\n\n") + reason;
    return text;
}
} // namespace

bool SetupFilePrompts::mayOverwrite(UserPrompts& prompts, QWidget* parent, const QString& path)
{
    // A file that does not exist needs no question.
    if (!QFileInfo::exists(path))
        return true;
    // Only Ok allows the overwrite; any other answer keeps the file.
    return prompts.ask(parent, QMessageBox::Warning, saveCaption(),
                       tr("%1 already existing, Overwrite this file?").arg(Shown(path)),
                       QMessageBox::Ok | QMessageBox::Cancel) == QMessageBox::Ok;
}

void SetupFilePrompts::cannotRead(UserPrompts& prompts, QWidget* parent, const QString& path,
                                  const QString& reason)
{
    // Read failures carry the open caption, and write failures the save caption.
    prompts.tell(parent, QMessageBox::Warning, openCaption(),
                 WithReason(tr("Cannot read the file %1.").arg(Shown(path)), reason));
}

void SetupFilePrompts::notASetup(UserPrompts& prompts, QWidget* parent)
{
    // Names no path and no reason: the message is the same whatever is wrong with the file.
    prompts.tell(parent, QMessageBox::Warning, openCaption(), tr("File is Error!"));
}

void SetupFilePrompts::cannotWrite(UserPrompts& prompts, QWidget* parent, const QString& path,
                                   const QString& reason)
{
    prompts.tell(parent, QMessageBox::Warning, saveCaption(),
                 WithReason(tr("Cannot write the file %1.").arg(Shown(path)), reason));
}

} // namespace sorvane
