// SPDX-License-Identifier: GPL-3.0-or-later
#include "programs/SetupFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace sorvane
{

namespace
{
const QString SetupFileSuffix = QStringLiteral(".Pr2");

// Where the file name starts: after the last folder separator, if any.
qsizetype FileNameStart(const QString& path)
{
    return path.lastIndexOf(QLatin1Char('/')) + 1;
}
} // namespace

SetupFileRead ReadSetupFile(const QString& path)
{
    SetupFileRead result;
    // A FIFO or a device would block the read or deliver bytes for ever.
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        result.reason = QCoreApplication::translate("SetupFiles", "This is not a regular file.");
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.reason = file.errorString();
        return result;
    }
    if (file.size() != ProgramImageSize) {
        result.status = SetupFileRead::Status::WrongLength;
        return result;
    }
    const QByteArray bytes = file.read(ProgramImageSize);
    if (bytes.size() != ProgramImageSize) {
        result.reason = file.errorString();
        return result;
    }
    result.image = ProgramImageFromBytes(bytes);
    result.status = SetupFileRead::Status::Ok;
    return result;
}

bool WriteSetupFile(const QString& path, const ProgramImage& image, QString* reason)
{
    // The old file is replaced only by a complete new one. Unbuffered, so a
    // short write shows here: a buffered one that stops early (a full disk)
    // would still be committed.
    QSaveFile file(path);
    const QByteArray bytes = ProgramImageBytes(image);
    bool complete = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    for (qint64 done = 0; complete && done < bytes.size();) {
        const qint64 written = file.write(bytes.constData() + done, bytes.size() - done);
        complete = written > 0;
        done += written;
    }
    if (complete && file.commit())
        return true;
    if (reason)
        *reason = file.errorString();
    file.cancelWriting();
    return false;
}

QString CompleteSetupFileName(const QString& name)
{
    if (name.isEmpty() || name.indexOf(QLatin1Char('.'), FileNameStart(name)) >= 0)
        return name;
    return name + SetupFileSuffix;
}

QString MemberSetupFileName(const QString& chosen, int deviceId)
{
    // The typed name stays whole, extension included, in its folder.
    return chosen + QLatin1Char('_') + QString::number(deviceId) + SetupFileSuffix;
}

} // namespace sorvane
