// sorvane-pr2: inspect, compare and create .Pr2 setup files.

#include "SetupFileCommands.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace sorvane;

namespace
{
int Usage(QTextStream& err)
{
    err << "usage: sorvane-pr2 dump [--json] FILE\n"
           "       sorvane-pr2 diff A B\n"
           "       sorvane-pr2 default OUT\n";
    return Pr2ExitError;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return Usage(err);
    const QString command = args.takeFirst();
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;

    if (command == QLatin1String("dump") && args.size() == 1)
        return DumpSetupFile(args[0], json, out, err);
    if (command == QLatin1String("diff") && args.size() == 2 && !json)
        return DiffSetupFiles(args[0], args[1], out, err);
    if (command == QLatin1String("default") && args.size() == 1 && !json)
        return WriteDefaultSetupFile(args[0], err);
    return Usage(err);
}
