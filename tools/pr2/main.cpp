// sorvane-pr2: inspect, compare and create .Pr2 setup files.

#include "SetupFileReport.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QSaveFile>
#include <QTextStream>
#include <optional>

using namespace sorvane;

namespace
{
constexpr int ExitDifferent = 1;
constexpr int ExitError = 2;

QTextStream& Out()
{
    static QTextStream stream(stdout);
    return stream;
}

QTextStream& Err()
{
    static QTextStream stream(stderr);
    return stream;
}

int Usage()
{
    Err() << "usage: sorvane-pr2 dump [--json] FILE\n"
             "       sorvane-pr2 diff A B\n"
             "       sorvane-pr2 default OUT\n";
    return ExitError;
}

std::optional<ProgramImage> ReadSetup(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Err() << path << ": cannot read: " << file.errorString() << "\n";
        return std::nullopt;
    }
    // One byte more than a setup holds is enough to tell a wrong size.
    const QByteArray bytes = file.read(ProgramImageSize + 1);
    if (bytes.size() != ProgramImageSize) {
        Err() << path << ": not a setup file (" << ProgramImageSize << " bytes expected, "
              << (bytes.size() > ProgramImageSize ? QStringLiteral("more")
                                                  : QString::number(bytes.size()))
              << " found)\n";
        return std::nullopt;
    }
    return ProgramImageFromBytes(bytes);
}

int Dump(const QString& path, bool json)
{
    const auto image = ReadSetup(path);
    if (!image)
        return ExitError;
    const auto fields = DescribeSetup(*image);
    if (json) {
        Out() << QJsonDocument(FieldsToJson(fields)).toJson(QJsonDocument::Indented);
        return 0;
    }
    for (const auto& field : fields)
        Out() << FormatField(field) << "\n";
    return 0;
}

int Diff(const QString& pathA, const QString& pathB)
{
    const auto a = ReadSetup(pathA);
    const auto b = ReadSetup(pathB);
    if (!a || !b)
        return ExitError;
    const auto differences = DiffSetups(DescribeSetup(*a), DescribeSetup(*b));
    for (const auto& [left, right] : differences)
        Out() << FormatField(left) << " -> " << right.value.toString() << "\n";
    return differences.isEmpty() ? 0 : ExitDifferent;
}

int WriteDefault(const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(ProgramImageBytes(PackProgramImage(DefaultGroupParams()))) != ProgramImageSize ||
        !file.commit()) {
        Err() << path << ": cannot write: " << file.errorString() << "\n";
        return ExitError;
    }
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return Usage();
    const QString command = args.takeFirst();
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;

    if (command == QLatin1String("dump") && args.size() == 1)
        return Dump(args[0], json);
    if (command == QLatin1String("diff") && args.size() == 2 && !json)
        return Diff(args[0], args[1]);
    if (command == QLatin1String("default") && args.size() == 1 && !json)
        return WriteDefault(args[0]);
    return Usage();
}
