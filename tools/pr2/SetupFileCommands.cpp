// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetupFileCommands.h"

#include "SetupFileReport.h"
#include "programs/SetupFiles.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <optional>

namespace sorvane
{

namespace
{
// Only regular files of the right size are read: a FIFO without a writer or
// a device would block or never end.
std::optional<ProgramImage> ReadSetup(const QString& path, QTextStream& err)
{
    const SetupFileRead read = ReadSetupFile(path);
    switch (read.status) {
    case SetupFileRead::Status::Ok:
        return read.image;
    case SetupFileRead::Status::WrongLength:
        // The message gives both sizes, read back from the file's current size through QFileInfo.
        err << path << ": not a setup file (" << ProgramImageSize << " bytes expected, "
            << QFileInfo(path).size() << " found)\n";
        return std::nullopt;
    case SetupFileRead::Status::CannotOpen:
        // CannotOpen falls through to the shared message that carries the reason from
        // ReadSetupFile.
        break;
    }
    err << path << ": cannot read: " << read.reason << "\n";
    return std::nullopt;
}
} // namespace

int DumpSetupFile(const QString& path, bool json, QTextStream& out, QTextStream& err)
{
    const auto image = ReadSetup(path, err);
    // ReadSetup has already written the error line.
    if (!image)
        return Pr2ExitError;
    const auto fields = DescribeSetup(*image);
    if (json) {
        out << QJsonDocument(FieldsToJson(fields)).toJson(QJsonDocument::Indented);
        return 0;
    }
    for (const auto& field : fields)
        out << FormatField(field) << "\n";
    return 0;
}

int DiffSetupFiles(const QString& pathA, const QString& pathB, QTextStream& out, QTextStream& err)
{
    const auto a = ReadSetup(pathA, err);
    // Both files are read before the check, so each unreadable file gets its own error line.
    const auto b = ReadSetup(pathB, err);
    if (!a || !b)
        return Pr2ExitError;
    const auto differences = DiffSetups(DescribeSetup(*a), DescribeSetup(*b));
    // The left field gives key and a's value and the right only its value, as in "key: a -> b".
    for (const auto& [left, right] : differences)
        out << FormatField(left) << " -> " << FormatValue(right) << "\n";
    // 0 when the setups match, Pr2ExitDifferent (1) when any field differs.
    return differences.isEmpty() ? 0 : Pr2ExitDifferent;
}

int WriteDefaultSetupFile(const QString& path, QTextStream& err)
{
    QSaveFile file(path);
    // QSaveFile replaces the target only on commit, so a failed open, a short write or a failed
    // commit leaves an existing file as it was.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(ProgramImageBytes(PackProgramImage(DefaultGroupParams()))) != ProgramImageSize ||
        !file.commit()) {
        err << path << ": cannot write: " << file.errorString() << "\n";
        return Pr2ExitError;
    }
    return 0;
}

} // namespace sorvane
