// SPDX-License-Identifier: GPL-3.0-or-later
// sorvane-settings: reads and writes the program's stored settings from a
// shell, e.g. to point a port number at a device path for one run.
//   sorvane-settings get KEY | set KEY VALUE | remove KEY | file

#include "link/NetworkAddress.h"
#include "shell/Settings.h"

#include <QCoreApplication>
#include <QTextStream>

namespace
{
// Shared by Help and the usage error.
const char* const UsageLine =
    "Usage: sorvane-settings get KEY | set KEY VALUE | remove KEY | file\n";

// --help: what each command does.
int Help(QTextStream& out)
{
    out << UsageLine
        << "Reads and writes the Sorvane program's stored settings from a shell, e.g. to\n"
           "point a port number at a device path for one run.\n"
           "\n"
           "Commands:\n"
           "  get KEY        print the value stored under KEY, such as PATH/RS232\n"
           "  set KEY VALUE  store VALUE under KEY, such as PORTS/COM5 /dev/pts/3, or\n"
           "                 PORTS/COM5 tcp://HOST:PORT for a serial device server\n"
           "                 (rfc2217://HOST:PORT: Telnet COM-port control, which sets\n"
           "                 the server to 57600 8N1)\n"
           "  remove KEY     remove KEY\n"
           "  file           print the path of the settings file\n"
           "\n"
           "Options:\n"
           "  -h, --help     show this help and exit\n"
           "  -v, --version  show the version and exit\n"
           "\n"
           "Exit status: 0 done, 1 get: KEY is not stored, 2 a wrong command line or\n"
           "the settings cannot be written.\n";
    return 0;
}
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Help and version are answered before OpenSettings, so they never touch the settings file.
    if (args.value(0) == QLatin1String("--help") || args.value(0) == QLatin1String("-h"))
        return Help(out);
    if (args.value(0) == QLatin1String("--version") || args.value(0) == QLatin1String("-v")) {
        out << "sorvane-settings " << SORVANE_VERSION << "\n";
        return 0;
    }
    auto settings = sorvane::OpenSettings();

    const QString command = args.value(0);
    if (command == QLatin1String("get") && args.size() == 2) {
        // A key that is not stored gives exit status 1 with no output, which a script can tell
        // apart from a stored empty value.
        if (!settings->contains(args[1]))
            return 1;
        // Whatever the stored type, it is printed through toString().
        out << settings->value(args[1]).toString() << "\n";
        return 0;
    }
    if (command == QLatin1String("set") && args.size() == 3) {
        // A port that names a server it could never reach is refused now,
        // not at the next connect.
        if (sorvane::LooksLikeNetworkAddress(args[2]) && !sorvane::ParseNetworkAddress(args[2])) {
            err << "sorvane-settings: " << args[2]
                << " is not a network address such as tcp://192.168.1.50:4001 or "
                   "rfc2217://host:4001\n";
            return 2;
        }
        settings->setValue(args[1], args[2]);
        // sync() writes now, so status() can report a failed write as exit status 2.
        settings->sync();
        return settings->status() == QSettings::NoError ? 0 : 2;
    }
    if (command == QLatin1String("remove") && args.size() == 2) {
        // Removing a key that is not stored still gives 0.
        settings->remove(args[1]);
        settings->sync();
        return 0;
    }
    if (command == QLatin1String("file") && args.size() == 1) {
        out << settings->fileName() << "\n";
        return 0;
    }
    // Any other command or argument count gives this usage text and exit status 2.
    err << UsageLine << "Try 'sorvane-settings --help' for more.\n";
    return 2;
}
