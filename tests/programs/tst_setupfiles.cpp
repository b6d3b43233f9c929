// SPDX-License-Identifier: GPL-3.0-or-later
// Setup files on disk: what a parameter set becomes byte for byte and what
// comes back, files of another size, things that are not regular files,
// writes that fail, and the names files are completed to.

#include "programs/SetupFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>

using namespace sorvane;

using Bytes = QList<int>;
using Change = std::function<void(GroupParams&)>;
using Reading = std::function<double(const GroupParams&)>;
Q_DECLARE_METATYPE(Change)
Q_DECLARE_METATYPE(Reading)

namespace
{
// Returns an empty array when the file cannot be opened, so a missing file compares as no bytes.
QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Stops at the end of the array, so a short file yields a shorter list and fails the comparison
// instead of reading past the end.
Bytes Slice(const QByteArray& bytes, int offset, int count)
{
    Bytes slice;
    for (int i = offset; i < offset + count && i < bytes.size(); ++i)
        slice << quint8(bytes[i]);
    return slice;
}

// Writes the bytes as they are, without WriteSetupFile, so tests can create files of any size or
// content.
void WriteRaw(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Keeps the default parameters when the read is not Ok, so a failed read shows up as a mismatch
// with the expected values.
GroupParams ReadAndApply(const QString& path)
{
    const SetupFileRead read = ReadSetupFile(path);
    GroupParams params = DefaultGroupParams();
    if (read.status == SetupFileRead::Status::Ok)
        ApplyProgramImage(read.image, params);
    return params;
}

// The start of a band's nine bytes, with channel and band counted from 1. For example, channel 4,
// band 3 gives 36 + (15 + 2)*9 = 189.
constexpr int BandOffset(int channel, int band)
{
    return 36 + ((channel - 1) * 5 + band - 1) * 9;
}

// A file size limit for this process, so that writes past it fail as on a
// full disk; restored when the guard ends.
class FileSizeLimit
{
public:
    // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which by default ends the process. Ignoring the
    // signal first makes the write fail with an error instead. Only the soft limit is lowered, and
    // the saved values restore it.
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the limit before the handler, so no write under the lowered limit can meet the
    // default handler.
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, oldHandler_);
    }
    // A copy would restore the saved limit and handler a second time.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved_{};
    void (*oldHandler_)(int) = nullptr;
};
} // namespace

class TestSetupFiles : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void roundTrip();
    void codesOnDisk_data();
    void codesOnDisk();
    void otherSizesAreWrongLength_data();
    void otherSizesAreWrongLength();
    void refusesWhatIsNotARegularFile_data();
    void refusesWhatIsNotARegularFile();
    void unwritableFolders_data();
    void unwritableFolders();
    void failedWriteKeepsTheOldFile();
    void completedNames_data();
    void completedNames();
    void memberNames_data();
    void memberNames();

private:
    QString path(const QString& name) const { return dir_->filePath(name); }
    std::unique_ptr<QTemporaryDir> dir_;
};

// Qt runs init before each test function, so every test gets a new empty temporary folder; the
// previous one is deleted when the pointer is replaced.
void TestSetupFiles::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

// Mixed levels, delays and limiters written to disk and read back must give the same parameters. A
// setup file is exactly 288 bytes.
void TestSetupFiles::roundTrip()
{
    GroupParams p = DefaultGroupParams();
    p.levels = {{{-600, 0}, {60, 0}, {-37, MuteOn}, {-1, 0}}};
    p.delay = {0, 708, 125, 1};
    p.limiter[0] = {63, 100, 10, 1000, 0x80 | 25};
    p.limiter[1] = {0, 0, 1000, 10, 0};
    p.limiter[2] = {LimiterOff, 500, 300, 20, 10};
    p.limiter[3] = {30, 50, 200, 1000, 0x80};

    QString reason;
    QVERIFY(WriteSetupFile(path("a.Pr2"), PackProgramImage(p), &reason));
    QCOMPARE(FileBytes(path("a.Pr2")).size(), 288);

    GroupParams expected = p;
    expected.levels[2].level = -1000; // a muted channel comes back at -100.0 dB
    QVERIFY(ReadAndApply(path("a.Pr2")) == expected);
}

// Each row pairs a change to the defaults with the bytes expected at an offset in the written
// file, plus a reading of the value after it is read back.
void TestSetupFiles::codesOnDisk_data()
{
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("offset");
    QTest::addColumn<Bytes>("bytes");
    QTest::addColumn<Reading>("reading");
    QTest::addColumn<double>("readBack");

    QTest::newRow("gain -3.7 dB") << Change([](GroupParams& p) { p.levels[2].level = -37; })
                                  << 24 + 2 * 3 << Bytes{3, 70, 0x55}
                                  << Reading([](const GroupParams& p) { return p.levels[2].level; })
                                  << -37.0;
    QTest::newRow("band gain +12 dB")
        << Change([](GroupParams& p) { p.peq[1][0].gain = 12.0; }) << BandOffset(2, 1) + 3
        << Bytes{12, 0, 0xAA} << Reading([](const GroupParams& p) { return p.peq[1][0].gain; })
        << 12.0;
    QTest::newRow("muted channel")
        << Change([](GroupParams& p) {
               p.levels[1] = {-35, MuteOn};
           })
        << 24 + 3 << Bytes{100, 0, 0x55} << Reading([](const GroupParams& p) {
               // Returns the level only when the mute came back on, so -1000 proves both the mute
               // and the -100.0 dB level.
               return p.levels[1].mute == MuteOn ? p.levels[1].level : 0.0;
           })
        << -1000.0;
    QTest::newRow("delay 1.25 ms")
        << Change([](GroupParams& p) { p.delay[1] = 125; }) << 248 + 2 << Bytes{1, 25}
        << Reading([](const GroupParams& p) { return p.delay[1]; }) << 125.0;
    // 25000 Hz is stored as 0x4E, 0xE8, which is 20200, so a band above 20200 Hz comes back at
    // 20200.
    QTest::newRow("band above 20200 Hz")
        << Change([](GroupParams& p) { p.peq[0][4].frequency = 25000.0; }) << BandOffset(1, 5)
        << Bytes{0x4E, 0xE8, 0}
        << Reading([](const GroupParams& p) { return p.peq[0][4].frequency; }) << 20200.0;
    // Q 0.2 is stored as 0, 40 and reads back as 0.4.
    QTest::newRow("Q 0.2") << Change([](GroupParams& p) { p.peq[3][2].q = 0.2; })
                           << BandOffset(4, 3) + 6 << Bytes{0, 40}
                           << Reading([](const GroupParams& p) { return p.peq[3][2].q; }) << 0.4;
}

void TestSetupFiles::codesOnDisk()
{
    QFETCH(Change, change);
    QFETCH(int, offset);
    QFETCH(Bytes, bytes);
    QFETCH(Reading, reading);
    QFETCH(double, readBack);

    GroupParams p = DefaultGroupParams();
    change(p);
    QVERIFY(WriteSetupFile(path("c.Pr2"), PackProgramImage(p), nullptr));
    QCOMPARE(Slice(FileBytes(path("c.Pr2")), offset, int(bytes.size())), bytes);
    QCOMPARE(reading(ReadAndApply(path("c.Pr2"))), readBack);
}

void TestSetupFiles::otherSizesAreWrongLength_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one short") << 287;
    QTest::newRow("one over") << 289;
    QTest::newRow("352 bytes") << 352;
}

// Any length other than 288 is refused as WrongLength; every byte here is 100.
void TestSetupFiles::otherSizesAreWrongLength()
{
    QFETCH(int, size);
    WriteRaw(path("w.Pr2"), QByteArray(size, char(100)));
    const SetupFileRead read = ReadSetupFile(path("w.Pr2"));
    QCOMPARE(read.status, SetupFileRead::Status::WrongLength);
}

void TestSetupFiles::refusesWhatIsNotARegularFile_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("missing") << "missing";
    QTest::newRow("folder") << "folder";
    // A FIFO with no writer would block an open for reading for ever.
    QTest::newRow("FIFO") << "fifo";
}

// A missing path, a folder and a FIFO must each report CannotOpen with a reason. For "missing"
// nothing is created.
void TestSetupFiles::refusesWhatIsNotARegularFile()
{
    QFETCH(QString, kind);
    const QString target = path("x.Pr2");
    if (kind == "folder")
        QVERIFY(QDir().mkdir(target));
    if (kind == "fifo")
        QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0600), 0);

    const SetupFileRead read = ReadSetupFile(target);
    QCOMPARE(read.status, SetupFileRead::Status::CannotOpen);
    QVERIFY(!read.reason.isEmpty());
}

void TestSetupFiles::unwritableFolders_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("missing folder") << "missing/";
    QTest::newRow("a file as folder") << "plain.txt/";
    // Nobody may create files there, not even root.
    QTest::newRow("read-only system folder") << "/proc/";
}

// plain.txt is created so that "plain.txt/" names a file used as a folder. A relative folder is
// placed inside the temporary folder, and an absolute one is used as it is. The write must fail
// with a reason and leave nothing at the target.
void TestSetupFiles::unwritableFolders()
{
    QFETCH(QString, folder);
    WriteRaw(path("plain.txt"), "text");
    const QString target = folder.startsWith('/') ? folder + "sorvane.Pr2" : path(folder + "s.Pr2");

    QString reason;
    QVERIFY(!WriteSetupFile(target, PackProgramImage(DefaultGroupParams()), &reason));
    QVERIFY(!reason.isEmpty());
    QVERIFY(!QFile::exists(target));
}

// 288 bytes of 7 stand for an earlier file. A write stopped at 100 bytes must fail, leave that
// file unchanged and leave no other file in the folder.
void TestSetupFiles::failedWriteKeepsTheOldFile()
{
    const QByteArray old(288, char(7));
    WriteRaw(path("keep.Pr2"), old);
    GroupParams p = DefaultGroupParams();
    p.delay[0] = 300;

    QString reason;
    // written starts true, so only a failing WriteSetupFile passes the check below. The inner
    // block ends the limit before the checks and the rewrite.
    bool written = true;
    {
        const FileSizeLimit limit(100); // the new file fails after 100 bytes
        written = WriteSetupFile(path("keep.Pr2"), PackProgramImage(p), &reason);
    }
    QVERIFY(!written);
    QVERIFY(!reason.isEmpty());
    QCOMPARE(FileBytes(path("keep.Pr2")), old);
    QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList{"keep.Pr2"});

    // The same name is written once the disk has room again.
    QVERIFY(WriteSetupFile(path("keep.Pr2"), PackProgramImage(p), &reason));
    QCOMPARE(FileBytes(path("keep.Pr2")), ProgramImageBytes(PackProgramImage(p)));
}

// ".Pr2" is added only when the last part of the path has no extension. A dot in a folder name
// does not count, another extension is kept, and an empty name stays empty.
void TestSetupFiles::completedNames_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("completed");
    QTest::newRow("no extension") << "show"
                                  << "show.Pr2";
    QTest::newRow("in a folder") << "/x/show"
                                 << "/x/show.Pr2";
    QTest::newRow("dotted folder") << "/x.y/show"
                                   << "/x.y/show.Pr2";
    QTest::newRow("its own extension") << "/x/show.Pr2"
                                       << "/x/show.Pr2";
    QTest::newRow("another extension") << "/x/show.bin"
                                       << "/x/show.bin";
    QTest::newRow("nothing typed") << ""
                                   << "";
}

void TestSetupFiles::completedNames()
{
    QFETCH(QString, typed);
    QFETCH(QString, completed);
    QCOMPARE(CompleteSetupFileName(typed), completed);
}

// A member name is the chosen name exactly as typed, extension included, then an underscore, the
// device id in decimal and ".Pr2".
void TestSetupFiles::memberNames_data()
{
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("deviceId");
    QTest::addColumn<QString>("member");
    QTest::newRow("plain name") << "show" << 12 << "show_12.Pr2";
    QTest::newRow("name with extension") << "show.Pr2" << 12 << "show.Pr2_12.Pr2";
    QTest::newRow("folder kept") << "/x/y/show" << 5 << "/x/y/show_5.Pr2";
    QTest::newRow("three digits") << "/x/a.Pr2" << 255 << "/x/a.Pr2_255.Pr2";
}

void TestSetupFiles::memberNames()
{
    QFETCH(QString, chosen);
    QFETCH(int, deviceId);
    QFETCH(QString, member);
    QCOMPARE(MemberSetupFileName(chosen, deviceId), member);
}

QTEST_MAIN(TestSetupFiles)
#include "tst_setupfiles.moc"
