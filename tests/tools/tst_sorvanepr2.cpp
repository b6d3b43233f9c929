// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetupFileReport.h"

#include <QDir>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace sorvane;

namespace
{
// Result of one run of the tool: exit code, both output streams decoded as UTF-8, and whether it
// ended within the wait.
struct Run {
    int exitCode;
    QString out;
    QString err;
    bool finished;
};

// Runs the sorvane-pr2 executable named at build time with the given arguments. If it has not
// finished after 60 s it is killed and waited for, so a blocking tool cannot hang the test;
// finished is then false and the exit code is what QProcess reports for the killed process.
Run Pr2(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(SORVANE_PR2), args);
    // Generous: a tool that blocks never finishes, a slow machine still does.
    const bool finished = process.waitForFinished(60000);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError()), finished};
}

// Writes the bytes to path, replacing earlier content. If the file cannot be opened, QVERIFY marks
// the test failed and returns from this helper only, so the caller carries on.
void WriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}
} // namespace

class TestSorvanePr2 : public QObject
{
    Q_OBJECT
private slots:
    // The folder is a member, so it is made once and files written by one test are still there for
    // the next.
    void init() { QVERIFY(dir_.isValid()); }
    void defaultFileIsTheNewGroupSetup();
    void dumpShowsEveryField();
    void dumpJson();
    void diffListsOnlyDifferences();
    void badFiles_data();
    void badFiles();
    void nameStaysOnOneLine_data();
    void nameStaysOnOneLine();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

// The default command must write exactly the bytes the library packs from the default group
// parameters.
void TestSorvanePr2::defaultFileIsTheNewGroupSetup()
{
    QCOMPARE(Pr2({"default", path("new.Pr2")}).exitCode, 0);
    QFile file(path("new.Pr2"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), ProgramImageBytes(PackProgramImage(DefaultGroupParams())));
}

void TestSorvanePr2::dumpShowsEveryField()
{
    Pr2({"default", path("a.Pr2")});
    const Run run = Pr2({"dump", path("a.Pr2")});
    QCOMPARE(run.exitCode, 0);
    const QStringList lines = run.out.split('\n', Qt::SkipEmptyParts);
    // Counts non-empty lines: 2 + 4 × (2 + 20 + 4 + 1 + 2 + 4) = 2 + 4 × 33 = 134.
    QCOMPARE(lines.size(), 2 + 4 * (2 + 5 * 4 + 4 + 1 + 2 + 4));
    // The name is quoted, so its leading and trailing spaces stay visible.
    QVERIFY(lines.contains("name: \"  Preset  \""));
    QVERIFY(lines.contains("High.level_db: -2"));
    QVERIFY(lines.contains("In.highpass.slope: 12dB Butterworth"));
    QVERIFY(lines.contains("In.highpass.frequency_hz: 75.8"));
    QVERIFY(lines.contains("Low.lowpass.slope: 24dB Link-Riley"));
    QVERIFY(lines.contains("Low.lowpass.frequency_hz: 1780"));
    QVERIFY(lines.contains("4.peq5.q: 3"));
    QVERIFY(lines.contains("Low.limiter.threshold_db: off"));
    QVERIFY(lines.contains("High.phase_deg: 0"));
    QVERIFY(lines.contains("High.post_gain_db: 0"));
    QVERIFY(lines.contains("In.limiter.attack_db_per_s: 100"));
}

void TestSorvanePr2::dumpJson()
{
    // Levels index 2 shows up under Low and limiter index 1 under High; High's phase and post
    // gain, 0 in the default dump, read 180 and 5 after this limiter change.
    GroupParams p = DefaultGroupParams();
    p.levels[2].mute = MuteOn;
    p.limiter[1] = {30, 20, 300, 400, 0x80 | 15};
    WriteFile(path("b.Pr2"), ProgramImageBytes(PackProgramImage(p)));

    const Run run = Pr2({"dump", "--json", path("b.Pr2")});
    QCOMPARE(run.exitCode, 0);
    const QJsonObject root = QJsonDocument::fromJson(run.out.toUtf8()).object();
    QCOMPARE(root["name"].toString(), QString("  Preset  "));
    QCOMPARE(root["Low"]["mute"].toBool(), true);
    QCOMPARE(root["Low"]["level_db"].toDouble(), -100.0);
    QCOMPARE(root["High"]["phase_deg"].toInt(), 180);
    QCOMPARE(root["High"]["post_gain_db"].toInt(), 5);
    QCOMPARE(root["High"]["limiter"]["threshold_db"].toInt(), -30);
    QCOMPARE(root["High"]["limiter"]["decay_db_per_s"].toInt(), 400);
    QCOMPARE(root["In"]["peq1"]["frequency_hz"].toDouble(), 1000.0);
}

void TestSorvanePr2::diffListsOnlyDifferences()
{
    GroupParams p = DefaultGroupParams();
    WriteFile(path("a.Pr2"), ProgramImageBytes(PackProgramImage(p)));
    p.delay[2] = 125;
    p.peq[1][3].gain = -3.5;
    WriteFile(path("b.Pr2"), ProgramImageBytes(PackProgramImage(p)));

    // A file compared with itself gives exit code 0; any difference gives 1 and one line per
    // changed field as old -> new.
    QCOMPARE(Pr2({"diff", path("a.Pr2"), path("a.Pr2")}).exitCode, 0);
    const Run run = Pr2({"diff", path("a.Pr2"), path("b.Pr2")});
    QCOMPARE(run.exitCode, 1);
    // Delay 125 prints as 1.25 ms under Low, and peq[1][3] prints as High.peq4, one above its
    // index; the expected text also fixes the order of the two lines.
    QCOMPARE(run.out, QString("High.peq4.gain_db: 0 -> -3.5\nLow.delay_ms: 0 -> 1.25\n"));
}

void TestSorvanePr2::badFiles_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("352 bytes") << QStringList{"dump", "short"};
    QTest::newRow("missing") << QStringList{"dump", "missing"};
    QTest::newRow("diff with a bad file") << QStringList{"diff", "good", "short"};
    QTest::newRow("289 bytes") << QStringList{"diff", "long", "good"};
}

void TestSorvanePr2::badFiles()
{
    QFETCH(QStringList, args);
    // The 352- and 289-byte files are the ones the rows are named after; good holds 288 zero
    // bytes.
    WriteFile(path("short"), QByteArray(352, 1));
    WriteFile(path("long"), QByteArray(289, 1));
    WriteFile(path("good"), QByteArray(288, 0));
    // Index 0 is the command, so only later arguments become paths; missing is never written, so
    // its path names no file.
    for (qsizetype i = 1; i < args.size(); ++i)
        args[i] = path(args[i]);
    const Run run = Pr2(args);
    // Every bad input must give exit code 2, exactly one line on stderr and nothing on stdout.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY(run.out.isEmpty());
}

void TestSorvanePr2::nameStaysOnOneLine_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<QString>("shown"); // as JSON writes the string

    // The expected text pads each name with spaces to 10 characters, as the default "  Preset  "
    // is: "Line\nTwo" is 8 bytes and gets 2 spaces, and a NUL counts as one character.
    QTest::newRow("line break") << QByteArray("Line\nTwo") << QString(R"("Line\nTwo  ")");
    QTest::newRow("terminal escape") << QByteArray("\x1b[2JRed") << QString(R"("\u001b[2JRed   ")");
    QTest::newRow("carriage return and tab")
        << QByteArray("a\rb\tc") << QString(R"("a\rb\tc     ")");
    QTest::newRow("quote and backslash")
        << QByteArray("say \"\\\"") << QString(R"("say \"\\\"   ")");
    QTest::newRow("NUL bytes") << QByteArray("ab\0\0cd", 6) << QString(R"("ab\u0000\u0000cd    ")");
    // Byte 0xE9 must come out as é, so the name bytes are read as Latin-1.
    QTest::newRow("Latin-1 letter")
        << QByteArray("Caf\xe9") << QString::fromUtf8("\"Caf\u00e9      \"");
}

void TestSorvanePr2::nameStaysOnOneLine()
{
    QFETCH(QByteArray, name);
    QFETCH(QString, shown);
    const ProgramImage plain = PackProgramImage(DefaultGroupParams());
    ProgramImage named = plain;
    SetProgramName(named, name);
    WriteFile(path("plain.Pr2"), ProgramImageBytes(plain));
    WriteFile(path("named.Pr2"), ProgramImageBytes(named));

    const Run text = Pr2({"dump", path("named.Pr2")});
    QCOMPARE(text.exitCode, 0);
    const QStringList lines = text.out.split('\n', Qt::SkipEmptyParts);
    // The text dump must have as many lines as DescribeSetup gives, so no control character in the
    // name may split a line.
    QCOMPARE(lines.size(), DescribeSetup(named).size());
    QCOMPARE(lines.first(), "name: " + shown);

    const Run json = Pr2({"dump", "--json", path("named.Pr2")});
    QCOMPARE(json.exitCode, 0);
    // Parsing the JSON undoes the escaping, so the parsed name must equal ProgramName of the
    // image.
    QCOMPARE(QJsonDocument::fromJson(json.out.toUtf8())["name"].toString(), ProgramName(named));

    const Run diff = Pr2({"diff", path("plain.Pr2"), path("named.Pr2")});
    QCOMPARE(diff.exitCode, 1);
    // The diff shows the name escaped the same way, with the default name as the old value.
    QCOMPARE(diff.out, "name: \"  Preset  \" -> " + shown + "\n");
}

void TestSorvanePr2::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QStringList>("args"); // "it" is the file that is not regular

    QTest::newRow("FIFO without a writer") << "fifo" << QStringList{"dump", "it"};
    QTest::newRow("FIFO as JSON") << "fifo" << QStringList{"dump", "--json", "it"};
    QTest::newRow("FIFO in a diff") << "fifo" << QStringList{"diff", "good", "it"};
    QTest::newRow("folder") << "folder" << QStringList{"dump", "it"};
    QTest::newRow("endless device") << "device" << QStringList{"dump", "it"};
}

void TestSorvanePr2::refusesWhatIsNotARegularFile()
{
    QFETCH(QString, kind);
    QFETCH(QStringList, args);
    // One name per row: the folder is shared by every test.
    QString it = path(QString::fromLatin1(QTest::currentDataTag()));
    // A FIFO is made with mode 0600, a folder with mkdir; the device row uses /dev/zero, which
    // never ends when read.
    if (kind == "fifo")
        QCOMPARE(mkfifo(QFile::encodeName(it).constData(), 0600), 0);
    else if (kind == "folder")
        QVERIFY(QDir().mkdir(it));
    else
        it = "/dev/zero";
    // good is a full default image, so in the diff row only the second argument is bad.
    WriteFile(path("good"), ProgramImageBytes(PackProgramImage(DefaultGroupParams())));
    for (QString& arg : args) {
        if (arg == "it")
            arg = it;
        else if (arg == "good")
            arg = path("good");
    }

    const Run run = Pr2(args);
    // Opening a FIFO for reading waits for a writer and /dev/zero never ends, so a tool that read
    // either would run out the 60 s wait and leave finished false.
    QVERIFY2(run.finished, "blocked on a file that is not a regular file");
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err.count('\n'), 1);
    // The single error line must start with the path, a colon and a space.
    QVERIFY(run.err.startsWith(it + ": "));
    QVERIFY(run.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestSorvanePr2)
#include "tst_sorvanepr2.moc"
