// SPDX-License-Identifier: GPL-3.0-or-later
// sorvane-pr2: inspect, compare and create .Pr2 setup files.

#include "SetupFileCommands.h"

#include <QCoreApplication>
#include <QTextStream>

using namespace sorvane;

namespace
{
// Help and Usage both print these lines.
const char* const UsageLines = "Usage: sorvane-pr2 dump [--json] FILE\n"
                               "  or:  sorvane-pr2 diff A B\n"
                               "  or:  sorvane-pr2 default OUT\n";

// --help: what each command does, for a shell and for the manual page.
int Help(QTextStream& out)
{
    out << UsageLines
        << "Inspects, compares and creates .Pr2 setup files, the 288-byte programs of\n"
           "the loudspeaker processors that Sorvane configures.\n"
           "\n"
           "Commands:\n"
           "  dump [--json] FILE  print every field of FILE in engineering units, one per\n"
           "                      line, or as nested JSON with --json\n"
           "  diff A B            print only the fields of B that differ from A\n"
           "  default OUT         write into OUT the setup File > Save writes for a new group\n"
           "\n"
           "Options:\n"
           "  -h, --help          show this help and exit\n"
           "  -v, --version       show the version and exit\n"
           "\n"
           "Exit status: 0 done (diff: the files hold the same setup), 1 diff found\n"
           "differences, 2 a wrong command line or a file that is not exactly 288\n"
           "bytes or cannot be read or written.\n";
    return 0;
}

int Usage(QTextStream& err)
{
    err << UsageLines << "Try 'sorvane-pr2 --help' for more.\n";
    return Pr2ExitError;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList args = app.arguments().mid(1);
    // args.value(0) gives an empty string when there are no arguments, so no bounds check is
    // needed; help and version are recognised only in first place.
    if (args.value(0) == QLatin1String("--help") || args.value(0) == QLatin1String("-h"))
        return Help(out);
    if (args.value(0) == QLatin1String("--version") || args.value(0) == QLatin1String("-v")) {
        // SORVANE_VERSION comes from the build as a macro.
        out << "sorvane-pr2 " << SORVANE_VERSION << '\n';
        return 0;
    }
    // No arguments at all give the usage text and exit status 2.
    if (args.isEmpty())
        return Usage(err);
    const QString command = args.takeFirst();
    // --json may stand anywhere after the command and is removed before the file count is checked;
    // giving it twice still counts as one.
    const bool json = args.removeAll(QStringLiteral("--json")) > 0;

    // dump accepts exactly one file once --json is taken out.
    if (command == QLatin1String("dump") && args.size() == 1)
        return DumpSetupFile(args[0], json, out, err);
    // diff and default refuse --json, which sends them to the usage text below.
    if (command == QLatin1String("diff") && args.size() == 2 && !json)
        return DiffSetupFiles(args[0], args[1], out, err);
    if (command == QLatin1String("default") && args.size() == 1 && !json)
        return WriteDefaultSetupFile(args[0], err);
    // An unknown command or a wrong number of arguments gives the usage text and exit status 2.
    return Usage(err);
}
