// SPDX-License-Identifier: GPL-3.0-or-later
// The command line, the backup folder's file names and manifest, the port
// mapping and the exit statuses of sorvane-ctl; no bus.

#include "CtlOptions.h"
#include "CtlRunner.h"
#include "Manifest.h"
#include "Progress.h"
#include "Report.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>

using namespace sorvane;
using namespace sorvane::ctl;
using namespace sorvane::ctltest;

// The declaration lets Command be used as a QTest data column.
Q_DECLARE_METATYPE(sorvane::ctl::Command)

namespace
{
// Slurp returns everything written to a tmpfile. It flushes so buffered output reaches the file,
// rewinds to the start, and reads 256-byte chunks until fread returns 0. The bytes are then
// decoded as UTF-8.
QString Slurp(std::FILE* stream)
{
    std::fflush(stream);
    std::rewind(stream);
    QByteArray bytes;
    char buffer[256];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, stream))
        bytes.append(buffer, static_cast<qsizetype>(n));
    return QString::fromUtf8(bytes);
}
} // namespace

// The tests cover the parser, ID lists, port mapping, slot file names, the manifest, progress
// output, exit statuses, and the tool's own early refusals. None of them runs a bus.
class TestCtlOptions : public QObject
{
    Q_OBJECT
private slots:
    void acceptedCommandLines_data();
    void acceptedCommandLines();
    void refusedCommandLines_data();
    void refusedCommandLines();
    void serveOptions_data();
    void serveOptions();
    void idLists_data();
    void idLists();
    void portNames_data();
    void portNames();
    void slotFileNamesStayInTheirFolder_data();
    void slotFileNamesStayInTheirFolder();
    void manifestRoundTrip();
    void tamperedManifestsAreRefused_data();
    void tamperedManifestsAreRefused();
    void progressOffATerminalIsPlainLines();
    void barNeverRunsBack_data();
    void barNeverRunsBack();
    void exitStatuses_data();
    void exitStatuses();
    void toolRefusesBeforeTouchingThePort_data();
    void toolRefusesBeforeTouchingThePort();
    void toolNamesThePortItUses_data();
    void toolNamesThePortItUses();
};

// Rows that leave id, slot, path or port unset expect 0, -1 and empty strings. Those are the
// values ParseOptions leaves in such fields.
void TestCtlOptions::acceptedCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Command>("command");
    QTest::addColumn<int>("id");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("json");

    QTest::newRow("scan") << QStringList{"scan"} << Command::Scan << 0 << -1 << ""
                          << "" << false;
    QTest::newRow("scan, port and range")
        << QStringList{"scan", "--port", "COM3", "--range", "1-9"} << Command::Scan << 0 << -1 << ""
        << "COM3" << false;
    // The --json option may follow the file argument, and slot 0 (the working settings) may be
    // read.
    QTest::newRow("read working settings")
        << QStringList{"read", "--id", "12", "--slot", "0", "out.Pr2", "--json"} << Command::Read
        << 12 << 0 << "out.Pr2"
        << "" << true;
    // This row checks the --option=value form at the top of the accepted ranges: ID 255 and slot
    // 16.
    QTest::newRow("option=value") << QStringList{"read", "--id=255", "--slot=16", "a.Pr2"}
                                  << Command::Read << 255 << 16 << "a.Pr2"
                                  << "" << false;
    QTest::newRow("write with name")
        << QStringList{"write", "--id", "1", "--slot", "1", "--name", "Stage L", "f.Pr2"}
        << Command::Write << 1 << 1 << "f.Pr2"
        << "" << false;
    // A backup by --ids keeps id at 0; the list itself is not one of the fields checked here.
    QTest::newRow("backup by ids") << QStringList{"backup", "--ids", "3,7,12-15", "/tmp/rig"}
                                   << Command::Backup << 0 << -1 << "/tmp/rig"
                                   << "" << false;
    QTest::newRow("restore, port path") << QStringList{"restore", "--port", "/dev/ttyUSB0", "rig"}
                                        << Command::Restore << 0 << -1 << "rig"
                                        << "/dev/ttyUSB0" << false;
}

void TestCtlOptions::acceptedCommandLines()
{
    QFETCH(QStringList, arguments);
    // ParseOptions only checks the text; no port is opened at this stage.
    const ParsedOptions parsed = ParseOptions(arguments);
    QVERIFY2(parsed.options.has_value(), qPrintable(parsed.error));
    const Options& o = *parsed.options;
    QFETCH(Command, command);
    QCOMPARE(o.command, command);
    QTEST(o.id, "id");
    QTEST(o.slot, "slot");
    QTEST(o.path, "path");
    QTEST(o.port, "port");
    QTEST(o.json, "json");
}

// Every row must be refused. The rows show the accepted ranges: IDs run from 1 to 255 and slots up
// to 16.
void TestCtlOptions::refusedCommandLines_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("nothing") << QStringList{};
    QTest::newRow("unknown command") << QStringList{"erase"};
    QTest::newRow("read without slot") << QStringList{"read", "--id", "3", "a.Pr2"};
    QTest::newRow("read without file") << QStringList{"read", "--id", "3", "--slot", "1"};
    QTest::newRow("slot 17") << QStringList{"read", "--id", "3", "--slot", "17", "a.Pr2"};
    QTest::newRow("id 0") << QStringList{"read", "--id", "0", "--slot", "1", "a.Pr2"};
    QTest::newRow("id 256") << QStringList{"read", "--id", "256", "--slot", "1", "a.Pr2"};
    QTest::newRow("id garbage") << QStringList{"read", "--id", "3x", "--slot", "1", "a.Pr2"};
    // Slot 0 may be read but not written.
    QTest::newRow("write to working settings")
        << QStringList{"write", "--id", "3", "--slot", "0", "a.Pr2"};
    // Names are limited to ten characters ("Eleven char" has 11) of printable ASCII. "Bühne" and
    // "a\nb" are refused for that reason.
    QTest::newRow("name too long")
        << QStringList{"write", "--id", "3", "--slot", "2", "--name", "Eleven char", "a.Pr2"};
    QTest::newRow("name not ASCII")
        << QStringList{"write", "--id", "3", "--slot", "2", "--name", "Bühne", "a.Pr2"};
    QTest::newRow("name with a control byte")
        << QStringList{"write", "--id", "3", "--slot", "2", "--name", "a\nb", "a.Pr2"};
    // On a backup, --ids and --range exclude each other. A range needs two ends, low before high.
    QTest::newRow("ids and range") << QStringList{"backup", "--ids", "3", "--range", "1-9", "d"};
    QTest::newRow("range backwards") << QStringList{"scan", "--range", "9-1"};
    QTest::newRow("range of one end") << QStringList{"scan", "--range", "9"};
    QTest::newRow("option of another command") << QStringList{"scan", "--slot", "1"};
    // The same option given twice is refused, even when both values are valid.
    QTest::newRow("option twice") << QStringList{"scan", "--range", "1-2", "--range", "3-4"};
    QTest::newRow("option without value") << QStringList{"scan", "--port"};
    QTest::newRow("empty port") << QStringList{"scan", "--port", ""};
    QTest::newRow("two folders") << QStringList{"backup", "a", "b"};
    QTest::newRow("scan with a file") << QStringList{"scan", "a"};
    QTest::newRow("restore without folder") << QStringList{"restore"};
    QTest::newRow("serve with a file") << QStringList{"serve", "a"};
    // Going by these rows and serveOptions, --listen takes a dotted IPv4 address or ALL. A host
    // name and an IPv6 literal are refused.
    QTest::newRow("serve, listen on a name") << QStringList{"serve", "--listen", "my-laptop"};
    QTest::newRow("serve, listen on IPv6") << QStringList{"serve", "--listen", "::1"};
    // 65536 is above the 16-bit port range. Port 0 is accepted, as serveOptions shows.
    QTest::newRow("serve, port too high") << QStringList{"serve", "--http-port", "65536"};
    QTest::newRow("serve, port garbage") << QStringList{"serve", "--http-port", "80x"};
    // The code needs ten characters after separators are dropped, so nine is refused. The letter O
    // is refused too.
    QTest::newRow("serve, short code") << QStringList{"serve", "--code", "ABCDE-FGHJ"};
    QTest::newRow("serve, code with O") << QStringList{"serve", "--code", "ABCDE-FGHJO"};
    // Group 10 and the span 1-40 are refused. In serveOptions, "33-64" gives group 2 and "3" gives
    // group 3.
    QTest::newRow("serve, group 10") << QStringList{"serve", "--group", "10"};
    QTest::newRow("serve, IDs of no group") << QStringList{"serve", "--group", "1-40"};
    // --json and --allow-changes are refused outside the commands that take them: serve has no
    // JSON output, and scan takes no --allow-changes.
    QTest::newRow("serve in JSON") << QStringList{"serve", "--json"};
    QTest::newRow("allow changes on a scan") << QStringList{"scan", "--allow-changes"};
}

void TestCtlOptions::serveOptions_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("listen");
    QTest::addColumn<int>("httpPort");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("group");
    QTest::addColumn<bool>("allowChanges");
    // An empty listen means all interfaces and an empty code means none was given. Group 9 stands
    // for the whole bus, as the row name says.
    QTest::newRow("defaults: all interfaces, 8080, a fresh code, the whole bus, look only")
        << QStringList{"serve"} << "" << 8080 << "" << 9 << false;
    // A code is upper-cased and regrouped with a dash after the fifth character: "abcde fghjk"
    // becomes "ABCDE-FGHJK".
    QTest::newRow("all of it") << QStringList{"serve",       "--port",    "COM3",
                                              "--listen",    "192.168.1.5", "--http-port=9000",
                                              "--code",      "abcde fghjk", "--group",
                                              "33-64",       "--allow-changes"}
                               << "192.168.1.5" << 9000 << "ABCDE-FGHJK" << 2 << true;
    // ALL maps to the same empty listen as the default. Port 0 is kept, and ten digits become
    // "01234-56789".
    QTest::newRow("listen on all, group by number, any port")
        << QStringList{"serve", "--listen", "ALL", "--group", "3", "--http-port", "0",
                       "--code", "0123456789"}
        << "" << 0 << "01234-56789" << 3 << false;
}

void TestCtlOptions::serveOptions()
{
    QFETCH(QStringList, arguments);
    const ParsedOptions parsed = ParseOptions(arguments);
    QVERIFY2(parsed.options.has_value(), qPrintable(parsed.error));
    const Options& o = *parsed.options;
    QCOMPARE(o.command, Command::Serve);
    QTEST(o.listen, "listen");
    QTEST(o.httpPort, "httpPort");
    QTEST(o.code, "code");
    QTEST(o.group, "group");
    QTEST(o.allowChanges, "allowChanges");
}

// A refusal gives no options and a non-empty error on a single line, ready to print after the
// program's prefix.
void TestCtlOptions::refusedCommandLines()
{
    QFETCH(QStringList, arguments);
    const ParsedOptions parsed = ParseOptions(arguments);
    QVERIFY(!parsed.options.has_value());
    QVERIFY(!parsed.error.isEmpty());
    QVERIFY(!parsed.error.contains(QLatin1Char('\n')));
}

// ParseIdList expands spans and keeps the order of first appearance, dropping repeats. Any bad
// item fails the whole list.
void TestCtlOptions::idLists_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QList<int>>("ids");
    QTest::newRow("one") << "7" << true << QList<int>{7};
    // Tracing "3,12-14,3,13": 3, then 12, 13, 14; the second 3 and 13 are already present, so the
    // result is {3, 12, 13, 14}.
    QTest::newRow("list and span, repeats once")
        << "3,12-14,3,13" << true << QList<int>{3, 12, 13, 14};
    QTest::newRow("order kept") << "9,2" << true << QList<int>{9, 2};
    QTest::newRow("edges") << "1,255" << true << QList<int>{1, 255};
    QTest::newRow("zero") << "0" << false << QList<int>{};
    // One span that crosses 255 refuses the list, even though 250 to 255 alone would be valid.
    QTest::newRow("above 255") << "250-256" << false << QList<int>{};
    QTest::newRow("backwards span") << "5-3" << false << QList<int>{};
    QTest::newRow("empty item") << "3,,4" << false << QList<int>{};
    QTest::newRow("garbage") << "a-b" << false << QList<int>{};
    QTest::newRow("three ends") << "1-2-3" << false << QList<int>{};
}

void TestCtlOptions::idLists()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    const auto ids = ParseIdList(text);
    QCOMPARE(ids.has_value(), valid);
    if (valid)
        QTEST(*ids, "ids");
}

// The rows pin exact mappings. An empty port uses the stored PATH/RS232 setting, or COM1 when
// there is none. A path passes through unchanged, and a name that maps to nothing gives an empty
// path.
void TestCtlOptions::portNames_data()
{
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("stored"); // PATH/RS232, 0 = not stored
    QTest::addColumn<QString>("path");
    QTest::newRow("COM3") << "COM3" << 0 << "/dev/ttyS2";
    QTest::newRow("com34, any case") << "com34" << 0 << "/dev/ttyUSB1";
    QTest::newRow("the program's setting") << "" << 65 << "/dev/ttyACM0";
    QTest::newRow("no setting: COM1") << "" << 0 << "/dev/ttyS0";
    QTest::newRow("a path") << "/dev/pts/7" << 0 << "/dev/pts/7";
    QTest::newRow("a number naming nothing") << "COM200" << 0 << "";
    QTest::newRow("COM0") << "COM0" << 0 << "";
}

// Settings live in a temporary INI file, so no real settings are read. The reason must be filled
// exactly when the path is empty.
void TestCtlOptions::portNames()
{
    QFETCH(QString, port);
    QFETCH(int, stored);
    QTemporaryDir dir;
    QSettings settings(dir.filePath("settings.ini"), QSettings::IniFormat);
    if (stored != 0)
        settings.setValue("PATH/RS232", stored);
    QString reason;
    const QString path = ResolvePort(port, settings, &reason);
    QTEST(path, "path");
    QCOMPARE(reason.isEmpty(), !path.isEmpty());
}

// SlotFilePath(12, slot, name) builds "12/slot-name.Pr2". Outer spaces and leading dots are
// dropped. Inner spaces, slashes, backslashes, control bytes (0x7f included) and bytes above ASCII
// become "_".
void TestCtlOptions::slotFileNamesStayInTheirFolder_data()
{
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("padded name") << 3 << "Alpha     "
                                 << "12/3-Alpha.Pr2";
    QTest::newRow("working settings") << 0 << "  Preset  "
                                      << "12/0-Preset.Pr2";
    QTest::newRow("inner space") << 4 << "Main Show "
                                 << "12/4-Main_Show.Pr2";
    // Tracing "../../etc/": the leading dots go, leaving "/../etc/". The slashes then become "_",
    // giving "_.._etc_".
    QTest::newRow("slashes") << 5 << "../../etc/"
                             << "12/5-_.._etc_.Pr2";
    QTest::newRow("leading dots") << 6 << "..hidden  "
                                  << "12/6-hidden.Pr2";
    QTest::newRow("backslash") << 7 << "a\\b"
                               << "12/7-a_b.Pr2";
    QTest::newRow("control bytes") << 8 << QString::fromLatin1("a\x01\x7f\nb") << "12/8-a___b.Pr2";
    QTest::newRow("high bytes") << 9 << QString::fromLatin1("\xe9t\xe9") << "12/9-_t_.Pr2";
    // When nothing is left of the name, the part after the slot is left out: "12/10.Pr2".
    QTest::newRow("all blank") << 10 << "          "
                               << "12/10.Pr2";
    QTest::newRow("only dots") << 11 << ".........."
                               << "12/11.Pr2";
}

// Whatever the name, the path must stay in its device folder with exactly one slash.
void TestCtlOptions::slotFileNamesStayInTheirFolder()
{
    QFETCH(int, slot);
    QFETCH(QString, name);
    const QString path = SlotFilePath(12, slot, name);
    QTEST(path, "path");
    QVERIFY(StaysInside(path));
    QCOMPARE(path.count(QLatin1Char('/')), 1);
}

// The test saves twice and then loads. Only manifest.json may remain afterwards, so saving leaves
// no temporary or second file behind.
void TestCtlOptions::manifestRoundTrip()
{
    QTemporaryDir dir;
    Manifest manifest;
    const ProgramImage image = DistinctImage("Alpha", 1);
    const QDateTime time = QDateTime::fromString("2026-03-01T10:11:12.345Z", Qt::ISODateWithMs);
    manifest.entries.append({12, 3, "Alpha     ", "12/3-Alpha.Pr2", Sha256Hex(image), time});
    // An entry may carry the checksum of an empty image. Times with milliseconds must come back
    // equal.
    manifest.entries.append({4, 0, "  Preset  ", "4/0-Preset.Pr2", Sha256Hex({}), time});
    manifest.currentPrograms.insert(12, 3);
    manifest.currentPrograms.insert(4, 0);
    QVERIFY(manifest.save(dir.path(), nullptr));

    // A second save replaces the first whole.
    QVERIFY(manifest.save(dir.path(), nullptr));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"manifest.json"});

    QString reason;
    const auto loaded = Manifest::load(dir.path(), &reason);
    QVERIFY2(loaded.has_value(), qPrintable(reason));
    QCOMPARE(loaded->entries.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        const auto& a = manifest.entries[i];
        const auto& b = loaded->entries[i];
        QCOMPARE(b.device, a.device);
        QCOMPARE(b.slot, a.slot);
        QCOMPARE(b.name, a.name);
        QCOMPARE(b.file, a.file);
        QCOMPARE(b.sha256, a.sha256);
        QCOMPARE(b.time, a.time);
    }
    QCOMPARE(loaded->currentPrograms, manifest.currentPrograms);
    // The checksum is 64 hex characters, and it differs between images that differ by one seed.
    QCOMPARE(Sha256Hex(image).size(), 64);
    QVERIFY(Sha256Hex(image) != Sha256Hex(DistinctImage("Alpha", 2)));
}

// Each row holds an entry that breaks one rule: a file path leaving the folder or absolute, a
// device out of 1-255, a slot out of range or given as text, a short checksum, or an entry that is
// not an object.
void TestCtlOptions::tamperedManifestsAreRefused_data()
{
    QTest::addColumn<QByteArray>("entry");
    const QByteArray sha(64, 'a');
    const auto entry = [&sha](const QByteArray& device, const QByteArray& slot,
                              const QByteArray& file, const QByteArray& hash) {
        return "{\"device\":" + device + ",\"slot\":" + slot + ",\"file\":\"" + file +
               "\",\"sha256\":\"" + hash + "\",\"name\":\"x\",\"time\":\"\"}";
    };
    QTest::newRow("file up and out") << entry("3", "1", "../evil.Pr2", sha);
    QTest::newRow("file deeper up") << entry("3", "1", "3/../../evil.Pr2", sha);
    QTest::newRow("absolute file") << entry("3", "1", "/etc/passwd", sha);
    QTest::newRow("device 0") << entry("0", "1", "0/1.Pr2", sha);
    QTest::newRow("device 300") << entry("300", "1", "300/1.Pr2", sha);
    QTest::newRow("slot 17") << entry("3", "17", "3/17.Pr2", sha);
    QTest::newRow("slot as text") << entry("3", "\"1\"", "3/1.Pr2", sha);
    QTest::newRow("short checksum") << entry("3", "1", "3/1.Pr2", "abc");
    QTest::newRow("not an object") << QByteArray("42");
}

void TestCtlOptions::tamperedManifestsAreRefused()
{
    QFETCH(QByteArray, entry);
    QTemporaryDir dir;
    QFile file(dir.filePath("manifest.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The manifest around the entry is well formed, so the single entry is what is tested. One bad
    // entry must refuse the whole load with a reason.
    file.write("{\"version\":1,\"devices\":[],\"files\":[" + entry + "]}");
    file.close();
    QString reason;
    QVERIFY(!Manifest::load(dir.path(), &reason).has_value());
    QVERIFY(!reason.isEmpty());
}

// With false passed to Progress, output is plain lines. finish writes "label: result" and failure
// writes the message after the program's prefix. begin, setPercent and setTotal write nothing.
void TestCtlOptions::progressOffATerminalIsPlainLines()
{
    std::FILE* stream = std::tmpfile();
    QVERIFY(stream);
    {
        Progress progress(stream, false);
        progress.setTotal(2);
        progress.begin("device 3 slot 1");
        progress.setPercent(50);
        progress.finish("3/1-Alpha.Pr2");
        progress.begin("device 3 slot 2");
        progress.failure("device 3 slot 2: read incomplete");
        progress.close();
    }
    // The file is read only after the inner block has ended and the Progress is destroyed.
    const QString text = Slurp(stream);
    std::fclose(stream);
    QCOMPARE(text, QStringLiteral("device 3 slot 1: 3/1-Alpha.Pr2\n"
                                  "sorvane-ctl: device 3 slot 2: read incomplete\n"));
}

// The bar counts steps, not transfers. Each transfer falls back to 0 after 100, and a step may run
// more or fewer transfers than it declared. None of this may pull the bar back.
void TestCtlOptions::barNeverRunsBack_data()
{
    // Per step: the transfers it expects, and those it runs (each reporting
    // 5..100 and then 0, as the memory operations do).
    QTest::addColumn<QList<int>>("expected");
    QTest::addColumn<QList<int>>("run");
    QTest::newRow("one transfer a step") << QList<int>{1, 1, 1} << QList<int>{1, 1, 1};
    QTest::newRow("restore: slots, then the working settings")
        << QList<int>{2, 2, 6} << QList<int>{2, 2, 6};
    QTest::newRow("retries beyond the expected") << QList<int>{2, 6} << QList<int>{5, 9};
    QTest::newRow("fewer than expected") << QList<int>{6, 2} << QList<int>{4, 2};
}

void TestCtlOptions::barNeverRunsBack()
{
    QFETCH(QList<int>, expected);
    QFETCH(QList<int>, run);
    std::FILE* stream = std::tmpfile();
    QVERIFY(stream);
    {
        Progress progress(stream, true);
        // The bar's total is the number of steps, which becomes N in the final "N/N".
        progress.restart(static_cast<int>(expected.size()));
        for (qsizetype step = 0; step < expected.size(); ++step) {
            progress.begin(QStringLiteral("step %1").arg(step), expected[step]);
            for (int transfer = 0; transfer < run[step]; ++transfer) {
                for (const int percent : {5, 38, 71, 100, 0})
                    progress.setPercent(percent);
            }
            progress.finish("done");
        }
        progress.close();
    }
    const QList<BarFrame> frames = BarFrames(Slurp(stream));
    std::fclose(stream);
    QVERIFY(frames.size() > 3);
    // The filled part must never shrink from one frame to the next.
    for (qsizetype i = 1; i < frames.size(); ++i)
        QVERIFY2(frames[i].filled >= frames[i - 1].filled,
                 qPrintable(QStringLiteral("frame %1 falls from %2 to %3")
                                .arg(i)
                                .arg(frames[i - 1].filled)
                                .arg(frames[i].filled)));
    // The bar ends full with every step counted, for example "3/3".
    QCOMPARE(frames.last().filled, frames.last().width);
    QCOMPARE(frames.last().count, QStringLiteral("%1/%1").arg(expected.size()));
}

// A stop takes precedence over failures: stopped after a failure still gives ExitStopped.
void TestCtlOptions::exitStatuses_data()
{
    QTest::addColumn<QStringList>("failures");
    QTest::addColumn<bool>("stopped");
    QTest::addColumn<int>("status");
    QTest::newRow("all done") << QStringList{} << false << int(ExitOk);
    QTest::newRow("a failure") << QStringList{"device 3: no status reply"} << false
                               << int(ExitFailed);
    QTest::newRow("stopped") << QStringList{} << true << int(ExitStopped);
    QTest::newRow("stopped after a failure") << QStringList{"x"} << true << int(ExitStopped);
}

void TestCtlOptions::exitStatuses()
{
    QFETCH(QStringList, failures);
    QFETCH(bool, stopped);
    Report report;
    report.failures = failures;
    report.stopped = stopped;
    QTEST(report.exitStatus(), "status");
    // JSON "ok" is true only when the status is ExitOk.
    QCOMPARE(report.json().value("ok").toBool(), report.exitStatus() == ExitOk);
}

// Every row ends before any port is used. A bad line gives ExitUsage and a missing device gives
// ExitPortFailed. A backup into a folder that already holds a file is refused as usage, even with
// a port that does not exist.
void TestCtlOptions::toolRefusesBeforeTouchingThePort_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::newRow("usage") << QStringList{"read", "--id", "3", "x.Pr2"} << int(ExitUsage);
    QTest::newRow("serve usage") << QStringList{"serve", "--http-port", "http"} << int(ExitUsage);
    QTest::newRow("no such port") << QStringList{"scan", "--port", "/nonexistent/tty"}
                                  << int(ExitPortFailed);
    QTest::newRow("help") << QStringList{"--help"} << int(ExitOk);
    QTest::newRow("backup into a folder in use")
        << QStringList{"backup", "--port", "/nonexistent/tty", "@used"} << int(ExitUsage);
}

void TestCtlOptions::toolRefusesBeforeTouchingThePort()
{
    QFETCH(QStringList, arguments);
    QTemporaryDir used;
    QFile marker(used.filePath("old.Pr2"));
    QVERIFY(marker.open(QIODevice::WriteOnly));
    marker.close();
    // The @used placeholder becomes a temporary folder that already holds old.Pr2.
    arguments.replaceInStrings(QStringLiteral("@used"), used.path());
    const CtlRun run = RunCtl(arguments);
    QVERIFY(run.finished);
    QTEST(run.exitCode, "status");
    // Every error line starts with the program's prefix; --help is the only row that exits 0.
    if (run.exitCode != ExitOk)
        QVERIFY(run.err.startsWith(QLatin1String("sorvane-ctl: ")));
}

// The first stderr line names the port picked and why, unless --port was given. A stored 5 selects
// COM5.
void TestCtlOptions::toolNamesThePortItUses_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("stored"); // PATH/RS232, 0 = not stored
    QTest::addColumn<QString>("said"); // the first line on stderr; "": no such line
    QTest::newRow("nothing set: COM1")
        << QStringList{"scan", "--range", "1-1"} << 0
        << "sorvane-ctl: using port COM1 (/nonexistent/tty-one), as no port is set; set one "
           "with --port or in the program's COM Setup";
    QTest::newRow("the program's setting")
        << QStringList{"scan", "--range", "1-1"} << 5
        << "sorvane-ctl: using port COM5 (/nonexistent/tty-five), the program's setting; "
           "--port picks another";
    QTest::newRow("--port given: nothing to tell")
        << QStringList{"scan", "--range", "1-1", "--port", "COM5"} << 0 << "";
}

void TestCtlOptions::toolNamesThePortItUses()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, stored);
    QFETCH(QString, said);
    // The program's settings in a folder of the test's own, its ports named
    // to paths that do not exist, so nothing is opened.
    QTemporaryDir config;
    {
        // The program's settings file is written in a folder of the test's own, pointed to by
        // XDG_CONFIG_HOME below. The inner block ends the QSettings so the file is written before
        // the tool starts.
        QSettings settings(config.filePath("HalvikAMP.ini"), QSettings::IniFormat);
        settings.setValue("PORTS/COM1", "/nonexistent/tty-one");
        settings.setValue("PORTS/COM5", "/nonexistent/tty-five");
        if (stored != 0)
            settings.setValue("PATH/RS232", stored);
    }
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", config.path());
    // XDG_CONFIG_DIRS points to a subfolder that is never created, so no system-wide settings are
    // found.
    environment.insert("XDG_CONFIG_DIRS", config.filePath("system"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(SORVANE_CTL), arguments);
    QVERIFY(process.waitForFinished(60000));
    // Every row fails to open its path and exits with ExitPortFailed. The last line of stderr then
    // gives the failing path.
    QCOMPARE(process.exitCode(), int(ExitPortFailed));
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardError()).split('\n', Qt::SkipEmptyParts);
    QVERIFY(!lines.isEmpty());
    if (said.isEmpty())
        QVERIFY(!lines.first().contains("using port"));
    else
        QCOMPARE(lines.first(), said);
    // Then why that port failed.
    QVERIFY(lines.last().contains("/nonexistent/tty-"));
}

QTEST_GUILESS_MAIN(TestCtlOptions)
#include "tst_ctloptions.moc"
