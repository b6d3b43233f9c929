#include "SetupFileReport.h"

#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace sorvane;

namespace
{
struct Run {
    int exitCode;
    QString out;
    QString err;
};

Run Pr2(const QStringList& args)
{
    QProcess process;
    process.start(QStringLiteral(SORVANE_PR2), args);
    process.waitForFinished(30000);
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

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
    void init() { QVERIFY(dir_.isValid()); }
    void defaultFileIsTheNewGroupSetup();
    void dumpShowsEveryField();
    void dumpJson();
    void diffListsOnlyDifferences();
    void badFiles_data();
    void badFiles();

private:
    QString path(const QString& name) const { return dir_.filePath(name); }
    QTemporaryDir dir_;
};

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
    QCOMPARE(lines.size(), 2 + 4 * (2 + 5 * 4 + 4 + 1 + 2 + 4));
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

    QCOMPARE(Pr2({"diff", path("a.Pr2"), path("a.Pr2")}).exitCode, 0);
    const Run run = Pr2({"diff", path("a.Pr2"), path("b.Pr2")});
    QCOMPARE(run.exitCode, 1);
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
    WriteFile(path("short"), QByteArray(352, 1));
    WriteFile(path("long"), QByteArray(289, 1));
    WriteFile(path("good"), QByteArray(288, 0));
    for (qsizetype i = 1; i < args.size(); ++i)
        args[i] = path(args[i]);
    const Run run = Pr2(args);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.err.count('\n'), 1);
    QVERIFY(run.out.isEmpty());
}

QTEST_GUILESS_MAIN(TestSorvanePr2)
#include "tst_sorvanepr2.moc"
