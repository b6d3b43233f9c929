// sorvane-settings: reads and writes the program's stored settings from a
// shell, e.g. to point a port number at a device path for one run.
//   sorvane-settings get KEY | set KEY VALUE | remove KEY | file

#include "shell/Settings.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QTextStream out(stdout);
    QTextStream err(stderr);
    auto settings = sorvane::OpenSettings();

    const QString command = args.value(0);
    if (command == QLatin1String("get") && args.size() == 2) {
        if (!settings->contains(args[1]))
            return 1;
        out << settings->value(args[1]).toString() << "\n";
        return 0;
    }
    if (command == QLatin1String("set") && args.size() == 3) {
        settings->setValue(args[1], args[2]);
        settings->sync();
        return settings->status() == QSettings::NoError ? 0 : 2;
    }
    if (command == QLatin1String("remove") && args.size() == 2) {
        settings->remove(args[1]);
        settings->sync();
        return 0;
    }
    if (command == QLatin1String("file") && args.size() == 1) {
        out << settings->fileName() << "\n";
        return 0;
    }
    err << "usage: sorvane-settings get KEY | set KEY VALUE | remove KEY | file\n";
    return 2;
}
