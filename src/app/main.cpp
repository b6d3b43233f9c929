// SPDX-License-Identifier: GPL-3.0-or-later
// Sorvane: configures and remote-controls line-array loudspeaker processors.

#include "app/Startup.h"
#include "shell/HelpCommands.h"
#include "shell/Settings.h"
#include "widgets/UserPrompts.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTextStream>
#include <QTranslator>
#include <cstring>

namespace
{

void NameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Sorvane"));
    QCoreApplication::setOrganizationName(QStringLiteral("HalvikAMP"));
    QCoreApplication::setApplicationVersion(QStringLiteral(SORVANE_VERSION));
}

// The options that answer on the terminal and open no window, so that they
// also work without a display.
bool AsksForTerminalAnswer(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        for (const char* option :
             {"--check-install", "--version", "-v", "--help", "-h", "--help-all"}) {
            if (std::strcmp(argv[i], option) == 0)
                return true;
        }
    }
    return false;
}

// Nobody is there to answer: every question is cancelled.
class NoPrompts final : public sorvane::UserPrompts
{
public:
    QMessageBox::StandardButton ask(QWidget*, QMessageBox::Icon, const QString&, const QString&,
                                    QMessageBox::StandardButtons) override
    {
        return QMessageBox::Cancel;
    }
    QString openFileName(QWidget*, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&) override { return {}; }
};

// Looks for the help file and the Chinese translation the way the program
// does, one line each; 0 when both are there.
int CheckInstall()
{
    QTextStream out(stdout);
    const auto settings = sorvane::OpenSettings();
    NoPrompts prompts;
    sorvane::HelpCommands help(*settings, prompts, nullptr);
    const QString helpFile = help.contentFile();
    if (helpFile.isEmpty())
        out << "Help file: not found (looked for " << sorvane::HelpFileName
            << " in the current folder, the installpath setting and " << help.dataFolder << ")\n";
    else
        out << "Help file: " << helpFile << "\n";

    const QString translationFile = QStringLiteral(":/i18n/sorvane_zh_CN.qm");
    QTranslator chinese;
    const bool translated = chinese.load(translationFile) && !chinese.isEmpty();
    out << "Chinese translation: " << (translated ? "loaded" : "not found") << " ("
        << translationFile << ")\n";
    return !helpFile.isEmpty() && translated ? 0 : 1;
}

int AnswerOnTerminal(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    NameApplication();
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Configures and remote-controls line-array loudspeaker processors."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption checkInstall(
        QStringLiteral("check-install"),
        QStringLiteral("Tell where the help file and the Chinese translation were found."));
    parser.addOption(checkInstall);
    // The usage line names the program, not the path it was started by (the
    // manual page is made from this text).
    if (parser.parse(QCoreApplication::arguments()) && parser.isSet(QStringLiteral("help"))) {
        const QString path = QCoreApplication::arguments().constFirst();
        QString text = parser.helpText();
        if (const qsizetype at = text.indexOf(path); at >= 0)
            text.replace(at, path.size(), QStringLiteral("sorvane"));
        QTextStream(stdout) << text;
        return 0;
    }
    parser.process(app); // --help-all, --version and mistakes answer and exit here
    return CheckInstall();
}

} // namespace

int main(int argc, char** argv)
{
    if (AsksForTerminalAnswer(argc, argv))
        return AnswerOnTerminal(argc, argv);

    QApplication app(argc, argv);
    NameApplication();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.sorvane.Sorvane"));
    const auto window = sorvane::StartProgram(sorvane::RealServices());
    return QApplication::exec();
}
