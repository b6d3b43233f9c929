// SPDX-License-Identifier: GPL-3.0-or-later
// Every program answers --help and --version on stdout with exit status 0,
// without a display or a port: what a shell user and the manual pages see.

#include <QProcess>
#include <QTest>

// Runs each built program as a child process with --help or --version and checks what it prints.
// The data function builds one row per program and option, holding the executable path from a
// build-time macro and the lines the answer must contain. The test function fetches a row, starts
// the program with the display variables removed, and requires a normal exit with code 0, every
// expected line present, and an empty stderr. Lines are matched whole, so a change of spacing or
// wording in a help text fails its row.
class TestProgramAnswers : public QObject
{
    Q_OBJECT
private slots:
    void answersOnStdout_data();
    void answersOnStdout();
};

void TestProgramAnswers::answersOnStdout_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("said"); // lines the answer holds
    // The expected version line is the shown name, one space, then this build-time version string.
    const QString version = QStringLiteral(SORVANE_VERSION);

    // Each pair is the command name and the path of its executable; each pair yields one --version
    // row.
    const QList<QPair<QString, QString>> programs{
        {"sorvane", SORVANE_APP},         {"sorvane-pr2", SORVANE_PR2},
        {"sorvane-ctl", SORVANE_CTL},     {"sorvane-bussim", SORVANE_BUSSIM},
        {"sorvane-settings", SORVANE_SETTINGS},
    };
    for (const auto& [name, path] : programs) {
        // Only the main program shows a capitalised name in its version line; the others show
        // their command name as it is.
        const QString shown = name == "sorvane" ? QStringLiteral("Sorvane") : name;
        QTest::addRow("%s --version", qPrintable(name))
            << path << "--version" << QStringList{shown + ' ' + version};
    }
    // The help names each command with what it does.
    QTest::newRow("sorvane --help")
        << QString(SORVANE_APP) << "--help"
        << QStringList{"Usage: sorvane [options]",
                       "  -v, --version    Displays version information."};
    QTest::newRow("sorvane-pr2 --help")
        << QString(SORVANE_PR2) << "--help"
        << QStringList{"Usage: sorvane-pr2 dump [--json] FILE",
                       "  diff A B            print only the fields of B that differ from A",
                       "  -v, --version       show the version and exit"};
    // The short form -h must give the same help, so one of its lines is expected here.
    QTest::newRow("sorvane-pr2 -h")
        << QString(SORVANE_PR2) << "-h"
        << QStringList{"  default OUT         write into OUT the setup File > Save writes for a "
                       "new group"};
    QTest::newRow("sorvane-ctl --help")
        << QString(SORVANE_CTL) << "--help"
        << QStringList{"Usage: sorvane-ctl scan [--port COMn|PATH] [--range A-B] [--json]",
                       "  restore  write a backup back into its devices, each program checked by",
                       "  -v, --version     show the version and exit"};
    QTest::newRow("sorvane-bussim --help")
        << QString(SORVANE_BUSSIM) << "--help"
        << QStringList{"Usage: sorvane-bussim [options]",
                       "  -v, --version             Displays version information.",
                       "  --ids <LIST>              Device IDs to simulate, e.g. 3,7,12."};
    QTest::newRow("sorvane-settings --help")
        << QString(SORVANE_SETTINGS) << "--help"
        << QStringList{"Usage: sorvane-settings get KEY | set KEY VALUE | remove KEY | file",
                       "  file           print the path of the settings file"};
}

void TestProgramAnswers::answersOnStdout()
{
    QFETCH(QString, program);
    QFETCH(QString, option);
    QFETCH(QStringList, said);
    QProcess process;
    // DISPLAY and WAYLAND_DISPLAY are removed so each answer is checked as it comes without a
    // display.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    process.setProcessEnvironment(environment);
    process.start(program, {option});
    // Waits up to a minute; a program still running then fails the row.
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    // Output is split on newline only, so a line ending in a carriage return would not match its
    // expected text.
    const QStringList lines = QString::fromUtf8(process.readAllStandardOutput()).split('\n');
    for (const QString& line : said)
        QVERIFY2(lines.contains(line), qPrintable(line + "\n---\n" + lines.join('\n')));
    QCOMPARE(QString::fromUtf8(process.readAllStandardError()), QString());
}

// A main without a GUI application: like the programs it runs, the test needs no display.
QTEST_GUILESS_MAIN(TestProgramAnswers)
#include "tst_programanswers.moc"
