// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/ChmArchive.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace sorvane;

namespace
{

// Exercises ChmArchive against help archives built from known pages. It opens them, lists and
// finds stored objects, reads their bytes and text, and resolves the default topic and index
// keywords, comparing the results with the page sources on disk. Other cases pass paths it cannot
// open, or files damaged on purpose, and expect a refusal that leaves the archive closed and
// empty. The damaged files are copies of the main fixture written to a scratch folder.
// initTestCase has to load that fixture before any data function that copies it, which QTest's
// order of calls ensures.
QString archivePath(const QString& name)
{
    return QStringLiteral(SORVANE_HELP_FIXTURE_DIR "/") + name;
}

// Yields an empty array when the file cannot be opened, so a missing source shows up as a failed
// comparison.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads the source copy of a page from the pages folder, the bytes a stored object is expected to
// equal.
QByteArray pageSource(const QString& relativePath)
{
    return fileBytes(QStringLiteral(SORVANE_HELP_PAGES_DIR "/") + relativePath);
}

// True only when the file opened and every byte was written; Truncate drops whatever an earlier
// row left at the same path.
bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

// The seed makes each row's bytes the same on every run, so a failure can be repeated;
// bounded(256) gives each byte a value from 0 to 255.
QByteArray randomBytes(qsizetype size, quint32 seed)
{
    QRandomGenerator generator(seed);
    QByteArray data(size, '\0');
    for (char& byte : data)
        byte = char(generator.bounded(256));
    return data;
}

// Writes value as four little-endian bytes starting at offset at; the offset must leave four bytes
// inside data.
void put32(QByteArray& data, qsizetype at, quint32 value)
{
    qToLittleEndian(value, data.data() + at);
}

// Everything an archive offers, read once; must not crash whatever the file holds.
void readEverything(const ChmArchive& archive)
{
    // Every listed path is read and every result discarded; the only thing tested is that nothing
    // crashes or hangs.
    for (const QString& path : archive.objectPaths())
        (void)archive.read(path);
    (void)archive.defaultTopic();
    (void)archive.title();
    for (const char* keyword : {"Gain", "xover", "peq", "delay", "limit", "group"})
        (void)archive.topicForKeyword(QString::fromLatin1(keyword));
}

} // namespace

// Each test opens its own ChmArchive, so no archive state carries from one slot to the next; only
// the scratch folder and the fixture bytes are shared.
class TestChmArchive : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void openFixture();
    void read_data();
    void read();
    void readMissing_data();
    void readMissing();
    void defaultTopic_data();
    void defaultTopic();
    void keyword_data();
    void keyword();
    void archiveWithoutIndexHasNoKeywords();
    void archiveOfSeveralDirectoryChunks();
    void storedNameWithBackslashIsFound();
    void reopenReplacesContent();
    void unopenablePaths_data();
    void unopenablePaths();
    void unopenableFiles_data();
    void unopenableFiles();
    void everyCorruptedByte();

private:
    // Holds every file the tests write, the named pipe included; the folder and its contents go
    // away with the test object.
    QTemporaryDir scratch_;
    // The bytes of sorvane.chm, loaded once; damaged variants are always copies, so these bytes
    // stay as read.
    QByteArray fixture_;
};

void TestChmArchive::initTestCase()
{
    QVERIFY(scratch_.isValid());
    fixture_ = fileBytes(archivePath("sorvane.chm"));
    // The fixture must be longer than 0x1000 bytes, because unopenableFiles_data takes prefixes of
    // up to that length and each must be shorter than the whole file.
    QVERIFY(fixture_.size() > 0x1000);
}

void TestChmArchive::openFixture()
{
    ChmArchive archive;
    QVERIFY(!archive.isOpen());
    QVERIFY(archive.open(archivePath("sorvane.chm")));
    QVERIFY(archive.isOpen());
    QCOMPARE(archive.filePath(), archivePath("sorvane.chm"));
    QCOMPARE(archive.title(), "Sorvane Help");

    const QStringList objects = archive.objectPaths();
    // Names with spaces, files in folders, and the contents and index files all appear with a
    // leading slash.
    for (const char* page :
         {"/index.htm", "/gain.htm", "/xover.htm", "/peq.htm", "/delay.htm", "/limit.htm",
          "/Norvik27 2 WAY.htm", "/images/dot.ppm", "/styles/help.css", "/toc.hhc", "/index.hhk"})
        QVERIFY2(objects.contains(QLatin1String(page)), page);
    // Internal objects and folders are not content.
    for (const QString& object : objects) {
        // Paths starting with /# or :: and any ending in a slash must not be listed, so the
        // listing holds only readable objects.
        QVERIFY2(!object.startsWith("/#") && !object.startsWith("::") && !object.endsWith('/'),
                 qPrintable(object));
    }

    // Moving hands the open file to the new object; the source then reports closed while the
    // target still reads pages.
    ChmArchive moved(std::move(archive));
    QVERIFY(!archive.isOpen()); // NOLINT(bugprone-use-after-move): moved-from state is defined
    QCOMPARE(moved.read("/gain.htm"), pageSource("gain.htm"));
}

void TestChmArchive::read_data()
{
    // Each row gives the path asked for, the page source to compare with, and the name findObject
    // must return: the stored spelling, with a leading slash, forward slashes and single
    // separators.
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("stored");

    QTest::newRow("exact") << "/gain.htm"
                           << "gain.htm"
                           << "/gain.htm";
    QTest::newRow("without leading slash") << "xover.htm"
                                           << "xover.htm"
                                           << "/xover.htm";
    QTest::newRow("backslash") << R"(\peq.htm)"
                               << "peq.htm"
                               << "/peq.htm";
    QTest::newRow("doubled separator") << "//delay.htm"
                                       << "delay.htm"
                                       << "/delay.htm";
    QTest::newRow("other case") << "/LIMIT.HTM"
                                << "limit.htm"
                                << "/limit.htm";
    QTest::newRow("name with spaces") << "/Norvik27 2 WAY.htm"
                                      << "Norvik27 2 WAY.htm"
                                      << "/Norvik27 2 WAY.htm";
    // Case folding covers the whole name, spaces included: /norvik27 2 way.HTM resolves to the
    // stored /Norvik27 2 WAY.htm.
    QTest::newRow("name with spaces, other case") << "/norvik27 2 way.HTM"
                                                  << "Norvik27 2 WAY.htm"
                                                  << "/Norvik27 2 WAY.htm";
    // A relative path with a backslash still resolves into the folder: images\dot.ppm becomes
    // /images/dot.ppm.
    QTest::newRow("image in a folder") << R"(images\dot.ppm)"
                                       << "images/dot.ppm"
                                       << "/images/dot.ppm";
    QTest::newRow("stylesheet, other case") << "/Styles/Help.CSS"
                                            << "styles/help.css"
                                            << "/styles/help.css";
    QTest::newRow("index") << "/index.hhk"
                           << "index.hhk"
                           << "/index.hhk";
}

void TestChmArchive::read()
{
    QFETCH(QString, path);
    QFETCH(QString, source);
    QFETCH(QString, stored);
    ChmArchive archive;
    QVERIFY(archive.open(archivePath("sorvane.chm")));
    QCOMPARE(archive.findObject(path), stored);
    const auto data = archive.read(path);
    QVERIFY(data.has_value());
    QCOMPARE(*data, pageSource(source));
    // readText is compared with the Latin-1 decoding of the source, so each byte stands for one
    // character.
    QCOMPARE(archive.readText(path), QString::fromLatin1(pageSource(source)));
}

void TestChmArchive::readMissing_data()
{
    // None of these names a stored object: folders and the root are not content, an empty path
    // finds nothing, and a # fragment is not stripped before the lookup.
    QTest::addColumn<QString>("path");
    QTest::newRow("missing page") << "/missing.htm";
    QTest::newRow("folder") << "/images/";
    QTest::newRow("root") << "/";
    QTest::newRow("empty") << "";
    QTest::newRow("topic with fragment") << "/xover.htm#slope";
}

void TestChmArchive::readMissing()
{
    QFETCH(QString, path);
    ChmArchive archive;
    QVERIFY(archive.open(archivePath("sorvane.chm")));
    // A miss shows up alike as an empty name, an empty optional and an empty string.
    QVERIFY(archive.findObject(path).isEmpty());
    QVERIFY(!archive.read(path).has_value());
    QVERIFY(archive.readText(path).isEmpty());
}

void TestChmArchive::defaultTopic_data()
{
    // The rows follow the fallback order. First comes the page the archive names. If that page is
    // missing, the first page of the contents is used. If there are no contents at all, it is the
    // first page stored.
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("topic");
    QTest::newRow("named by the file") << "sorvane.chm"
                                       << "/index.htm";
    // startpeq.chm names /peq.htm even though it is not the first page, so the answer cannot come
    // from page order alone.
    QTest::newRow("named by the file, not the first page") << "startpeq.chm"
                                                           << "/peq.htm";
    QTest::newRow("named page missing: first page of the contents") << "missingdefault.chm"
                                                                    << "/index.htm";
    QTest::newRow("no contents: first page in the archive") << "bare.chm"
                                                            << "/delay.htm";
}

void TestChmArchive::defaultTopic()
{
    QFETCH(QString, file);
    QFETCH(QString, topic);
    ChmArchive archive;
    QVERIFY(archive.open(archivePath(file)));
    QCOMPARE(archive.defaultTopic(), topic);
}

void TestChmArchive::keyword_data()
{
    // The expected topic is empty when no index entry matches the keyword.
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("topic");

    // The keywords of the editors' help buttons.
    QTest::newRow("Gain") << "Gain"
                          << "/gain.htm";
    QTest::newRow("xover") << "xover"
                           << "/xover.htm";
    QTest::newRow("peq") << "peq"
                         << "/peq.htm";
    QTest::newRow("delay") << "delay"
                           << "/delay.htm";
    QTest::newRow("limit") << "limit"
                           << "/limit.htm";
    QTest::newRow("group") << "group"
                           << "/Norvik27 2 WAY.htm";

    // Matching ignores case and surrounding blanks: GAIN finds the page for Gain, and " Group "
    // finds the page for group.
    QTest::newRow("other case") << "GAIN"
                                << "/gain.htm";
    QTest::newRow("surrounding blanks") << " Group "
                                        << "/Norvik27 2 WAY.htm";
    // A keyword nested under another index entry is found too; phase leads to /gain.htm.
    QTest::newRow("nested keyword") << "phase"
                                    << "/gain.htm";
    // The fragment on the target topic is kept in the answer, whereas read finds nothing for such
    // a path.
    QTest::newRow("keyword with fragment") << "slope"
                                           << "/xover.htm#slope";
    // Only index keywords are searched, so a topic's title finds nothing.
    QTest::newRow("topic title is no keyword") << "Line-array group"
                                               << "";
    QTest::newRow("not in the index") << "mute"
                                      << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestChmArchive::keyword()
{
    QFETCH(QString, keyword);
    QFETCH(QString, topic);
    ChmArchive archive;
    QVERIFY(archive.open(archivePath("sorvane.chm")));
    QCOMPARE(archive.topicForKeyword(keyword), topic);
}

void TestChmArchive::archiveWithoutIndexHasNoKeywords()
{
    ChmArchive archive;
    QVERIFY(archive.open(archivePath("bare.chm")));
    // bare.chm stores no index file, so no keyword resolves.
    QVERIFY(archive.topicForKeyword("Gain").isEmpty());
    QVERIFY(archive.findObject("/index.hhk").isEmpty());
}

// chmcmd names the second listing chunk as the first; the first one's pages must not get lost.
void TestChmArchive::archiveOfSeveralDirectoryChunks()
{
    ChmArchive archive;
    QVERIFY(archive.open(QStringLiteral(SORVANE_HELP_MANY_DIR "/many.chm")));
    // Numbers are padded to three digits, so 7 gives ..._007.htm and name order matches number
    // order from 1 to 240.
    const auto pageName = [](int number) {
        return QStringLiteral("/help_topic_with_a_rather_long_file_name_%1.htm")
            .arg(number, 3, 10, QLatin1Char('0'));
    };
    QCOMPARE(archive.defaultTopic(), pageName(1));

    QStringList expected;
    for (int number = 1; number <= 240; ++number)
        expected.append(pageName(number));
    // Only the .htm pages are compared, and they must come out in the same ascending order as the
    // 240 expected names.
    QStringList pages = archive.objectPaths();
    pages.removeIf([](const QString& path) { return !path.endsWith(".htm"); });
    QCOMPARE(pages, expected);
    for (int number = 1; number <= 240; ++number) {
        const QString heading =
            QStringLiteral("<h1>Topic %1</h1>").arg(number, 3, 10, QLatin1Char('0'));
        // Upper-casing the name checks that the case-insensitive lookup reaches pages in every
        // directory chunk.
        QVERIFY2(archive.readText(pageName(number).toUpper()).contains(heading),
                 qPrintable(pageName(number)));
    }
}

void TestChmArchive::storedNameWithBackslashIsFound()
{
    // The directory spells the stylesheet "/styles\help.css", as Windows may.
    QByteArray contents = fixture_;
    // The name must occur exactly once, so the replacement touches only the directory entry.
    QCOMPARE(contents.count("/styles/help.css"), 1);
    // The replacement has the same length, one backslash for one slash, so no offset or length
    // elsewhere in the file moves.
    contents.replace("/styles/help.css", R"(/styles\help.css)");
    const QString path = scratch_.filePath("backslash.chm");
    QVERIFY(writeFile(path, contents));

    ChmArchive archive;
    QVERIFY(archive.open(path));
    // The stored backslash name is listed and found with a forward slash, and either spelling
    // reads the stylesheet.
    QVERIFY(archive.objectPaths().contains("/styles/help.css"));
    QCOMPARE(archive.findObject("/styles/help.css"), "/styles/help.css");
    QCOMPARE(archive.read("/styles/help.css"), pageSource("styles/help.css"));
    QCOMPARE(archive.read(R"(styles\help.css)"), pageSource("styles/help.css"));
}

void TestChmArchive::reopenReplacesContent()
{
    ChmArchive archive;
    QVERIFY(archive.open(archivePath("startpeq.chm")));
    // The second open must drop the first archive: bare.chm's default topic is reported, and
    // startpeq.chm's keywords are gone.
    QVERIFY(archive.open(archivePath("bare.chm")));
    QCOMPARE(archive.defaultTopic(), "/delay.htm");
    QVERIFY(archive.topicForKeyword("peq").isEmpty());

    // A failed open does not keep the previous archive; afterwards everything reads as closed and
    // empty.
    QVERIFY(!archive.open(archivePath("no-such.chm")));
    QVERIFY(!archive.isOpen());
    QVERIFY(archive.objectPaths().isEmpty());
    QVERIFY(!archive.read("/delay.htm").has_value());
    QVERIFY(archive.defaultTopic().isEmpty());
}

void TestChmArchive::unopenablePaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing file") << archivePath("no-such.chm");
    QTest::newRow("empty path") << QString();
    // The folder exists but is not an archive.
    QTest::newRow("folder") << QStringLiteral(SORVANE_HELP_FIXTURE_DIR);
#ifdef Q_OS_UNIX
    // Opening a pipe would wait for a writer.
    const QString pipe = scratch_.filePath("pipe.chm");
    // The pipe sits in the scratch folder and can be read and written only by its owner; open must
    // refuse it without blocking.
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    QTest::newRow("named pipe") << pipe;
#endif
}

void TestChmArchive::unopenablePaths()
{
    QFETCH(QString, path);
    ChmArchive archive;
    QVERIFY(!archive.open(path));
    QVERIFY(!archive.isOpen());
}

void TestChmArchive::unopenableFiles_data()
{
    // Each row holds the whole contents of a file that must not open.
    QTest::addColumn<QByteArray>("contents");

    QTest::newRow("empty file") << QByteArray();
    QTest::newRow("random bytes") << randomBytes(8192, 1);
    QTest::newRow("random bytes after the signature") << "ITSF" + randomBytes(8192, 2);
    QTest::newRow("text file") << QByteArray("<html><body>not compiled</body></html>\n");
    // As initTestCase checks, the fixture is longer than each of these lengths, so every prefix is
    // strictly shorter than the file.
    for (qsizetype length : {4, 0x60, 0x100, 0x1000})
        QTest::addRow("truncated to %d bytes", int(length)) << fixture_.first(length);
    // The reading library would decode a cut-off page as zeros.
    QTest::newRow("truncated to half") << fixture_.first(fixture_.size() / 2);
    QTest::newRow("truncated to three quarters") << fixture_.first(fixture_.size() * 3 / 4);
    QTest::newRow("last byte missing") << fixture_.first(fixture_.size() - 1);

    // Damage that makes the reading library divide by zero, use a decoder it could not
    // create, or loop forever.
    const qsizetype control = fixture_.indexOf("LZXC");
    // Checks that the signature was found, with room before it for the word that precedes it.
    QVERIFY(control > 4);
    QByteArray noWindow = fixture_;
    put32(noWindow, control + 12, 0);
    QTest::newRow("compression window 0") << noWindow;
    QByteArray oddWindow = fixture_;
    put32(oddWindow, control + 12, 3);
    QTest::newRow("compression window not a power of two") << oddWindow;
    QByteArray noWindowsPerReset = fixture_;
    put32(noWindowsPerReset, control + 16, 0);
    QTest::newRow("no windows per reset") << noWindowsPerReset;

    // Sets the next-chunk field, 16 bytes into the first listing chunk, to 0, making that chunk
    // its own successor, as the row's name says.
    const qsizetype listing = fixture_.indexOf("PMGL");
    QVERIFY(listing > 0);
    QByteArray loop = fixture_;
    put32(loop, listing + 16, 0);
    QTest::newRow("directory chunk chained to itself") << loop;
}

void TestChmArchive::unopenableFiles()
{
    QFETCH(QByteArray, contents);
    // Every row overwrites the same scratch file.
    const QString path = scratch_.filePath("damaged.chm");
    QVERIFY(writeFile(path, contents));
    ChmArchive archive;
    QVERIFY(!archive.open(path));
    QVERIFY(!archive.isOpen());
    // A refused file leaves no listing behind.
    QVERIFY(archive.objectPaths().isEmpty());
}

// Each byte of the file damaged in turn: the archive opens or not, reads or not, but the
// program neither crashes nor hangs.
void TestChmArchive::everyCorruptedByte()
{
    const QString path = scratch_.filePath("corrupted.chm");
    QVERIFY(writeFile(path, fixture_));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    // Flushing after each write puts the byte in the file before the archive opens it again by
    // path.
    const auto writeByte = [&file](qsizetype at, char byte) {
        return file.seek(at) && file.putChar(byte) && file.flush();
    };
    for (qsizetype at = 0; at < fixture_.size(); ++at) {
        // XOR with 0xFF flips all eight bits, so the position is sure to hold a different byte;
        // 0x41, for instance, becomes 0xBE.
        QVERIFY(writeByte(at, char(fixture_[at] ^ 0xFF)));
        ChmArchive archive;
        if (archive.open(path))
            readEverything(archive);
        // Restoring the original byte before moving on means each open sees exactly one damaged
        // byte.
        QVERIFY(writeByte(at, fixture_[at]));
    }
}

QTEST_GUILESS_MAIN(TestChmArchive)
#include "tst_chmarchive.moc"
