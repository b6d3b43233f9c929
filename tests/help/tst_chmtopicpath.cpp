// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/ChmTopicPath.h"

#include <QTest>

using namespace sorvane;
using namespace sorvane::chm;

// Tests parseTopicPath, which splits "file::topic" text into an archive path and a topic, and
// resolveTopicLink, which turns a link found in a page into a topic from the archive root.
class TestChmTopicPath : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void parseRejectsTextWithoutFile_data();
    void parseRejectsTextWithoutFile();
    void resolveLink_data();
    void resolveLink();
};

void TestChmTopicPath::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("chmFile");
    QTest::addColumn<QString>("topic");

    // The program folder ends with a separator, and the topic suffix starts with another.
    QTest::newRow("windows folder, doubled separator")
        << R"(C:\Program Files\Sorvane\\sorvane.chm::\gain.htm)"
        << "C:/Program Files/Sorvane/sorvane.chm"
        << "/gain.htm";
    // Doubled forward slashes collapse in the same way as the backslash case above.
    QTest::newRow("unix folder, doubled separator") << "/opt/sorvane//sorvane.chm::/xover.htm"
                                                    << "/opt/sorvane/sorvane.chm"
                                                    << "/xover.htm";
    // Either kind of separator, and a mix of both, comes out as single forward slashes in the
    // archive path and in the topic.
    QTest::newRow("unix folder, windows suffix") << R"(/opt/sorvane/\sorvane.chm::\peq.htm)"
                                                 << "/opt/sorvane/sorvane.chm"
                                                 << "/peq.htm";
    // Only the separators change. The drive letter and the folder names are kept as written.
    QTest::newRow("single separators") << R"(D:\help\sorvane.chm::\delay.htm)"
                                       << "D:/help/sorvane.chm"
                                       << "/delay.htm";
    // Spaces in the topic pass through as plain spaces, with no percent-encoding.
    QTest::newRow("file name with spaces") << R"(C:\Sorvane\\sorvane.chm::\Norvik27 2 WAY.htm)"
                                           << "C:/Sorvane/sorvane.chm"
                                           << "/Norvik27 2 WAY.htm";
    // A doubled separator after "::" collapses into the topic's single leading slash.
    QTest::newRow("doubled separator after ::") << R"(/opt/sorvane/sorvane.chm::\\limit.htm)"
                                                << "/opt/sorvane/sorvane.chm"
                                                << "/limit.htm";
    // A topic written without a leading separator gets one, so a non-empty topic starts with "/"
    // in every row.
    QTest::newRow("topic without separator") << "/opt/sorvane/sorvane.chm::gain.htm"
                                             << "/opt/sorvane/sorvane.chm"
                                             << "/gain.htm";
    // Folders inside the topic get forward slashes, and the fragment after # stays on the topic.
    QTest::newRow("topic in a folder with fragment") << R"(/h/sorvane.chm::\pages\xover.htm#slope)"
                                                     << "/h/sorvane.chm"
                                                     << "/pages/xover.htm#slope";
    // A relative archive path stays relative and is not made absolute.
    QTest::newRow("relative file") << "sorvane.chm::/gain.htm"
                                   << "sorvane.chm"
                                   << "/gain.htm";
    // Without "::" the whole text is the archive path and the topic is empty.
    QTest::newRow("no topic") << "/opt/sorvane/sorvane.chm"
                              << "/opt/sorvane/sorvane.chm"
                              << "";
    // A trailing "::" with nothing after it also gives an empty topic, not "/".
    QTest::newRow("empty topic") << "/opt/sorvane/sorvane.chm::"
                                 << "/opt/sorvane/sorvane.chm"
                                 << "";
}

// Every row here names a file, so the optional must hold a value before its fields are read.
void TestChmTopicPath::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, chmFile);
    QFETCH(QString, topic);
    const auto parsed = parseTopicPath(text);
    QVERIFY(parsed.has_value());
    QCOMPARE(parsed->chmFile, chmFile);
    QCOMPARE(parsed->topic, topic);
}

// Text with no file before "::", or only blanks, gives no value at all, not a result with an empty
// path.
void TestChmTopicPath::parseRejectsTextWithoutFile_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("empty") << "";
    QTest::newRow("blank") << "   ";
    QTest::newRow("topic only") << "::/gain.htm";
}

void TestChmTopicPath::parseRejectsTextWithoutFile()
{
    QFETCH(QString, text);
    QVERIFY(!parseTopicPath(text).has_value());
}

// The base is the topic of the page holding the link, and relative links resolve against that
// page's folder.
void TestChmTopicPath::resolveLink_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("topic");

    // A bare name replaces the last segment of the base.
    QTest::newRow("sibling") << "xover.htm"
                             << "/gain.htm"
                             << "/xover.htm";
    QTest::newRow("sibling in folder") << "b.htm"
                                       << "/pages/a.htm"
                                       << "/pages/b.htm";
    QTest::newRow("parent folder") << "../gain.htm"
                                   << "/pages/a.htm"
                                   << "/gain.htm";
    // Steps above the root are clamped instead of failing: "/a.htm" has no folder, so both ".."
    // steps stay at "/" and the result is "/gain.htm".
    QTest::newRow("above the root stays at the root") << "../../gain.htm"
                                                      << "/a.htm"
                                                      << "/gain.htm";
    // Only a segment that is exactly ".." climbs. "..notes.htm" is an ordinary file name in the
    // folder reached.
    QTest::newRow("name starting with two dots") << "../..notes.htm"
                                                 << "/pages/a.htm"
                                                 << "/..notes.htm";
    QTest::newRow("above the root then a name with two dots") << "../../..notes.htm"
                                                              << "/pages/a.htm"
                                                              << "/..notes.htm";
    // A leading slash makes the link absolute, and the base is ignored.
    QTest::newRow("absolute") << "/peq.htm"
                              << "/pages/a.htm"
                              << "/peq.htm";
    // Backslashes in a link count as separators and come out as forward slashes.
    QTest::newRow("backslashes") << R"(pages\b.htm)"
                                 << "/index.htm"
                                 << "/pages/b.htm";
    QTest::newRow("fragment kept") << "xover.htm#slope"
                                   << "/index.htm"
                                   << "/xover.htm#slope";
    // A link that is only a fragment keeps the base page and adds the fragment to it.
    QTest::newRow("fragment only") << "#slope"
                                   << "/xover.htm"
                                   << "/xover.htm#slope";
    // A link that names an archive with "::" resolves to its topic part alone, and the archive
    // name is dropped.
    QTest::newRow("archive link") << "sorvane.chm::/delay.htm"
                                  << "/pages/a.htm"
                                  << "/delay.htm";
    // The ms-its: and mk:@MSITStore: prefixes are removed along with the archive path before the
    // topic is taken.
    QTest::newRow("ms-its link") << R"(ms-its:C:\h\sorvane.chm::\limit.htm)"
                                 << "/a.htm"
                                 << "/limit.htm";
    QTest::newRow("mk link") << "mk:@MSITStore:sorvane.chm::/gain.htm"
                             << "/a.htm"
                             << "/gain.htm";
    // A link with another scheme resolves to an empty topic, which the viewer tests treat as a
    // link it does not follow.
    QTest::newRow("http leaves") << "http://example.com/gain.htm"
                                 << "/a.htm"
                                 << "";
    QTest::newRow("mailto leaves") << "mailto:help@example.com"
                                   << "/a.htm"
                                   << "";
    // An empty link also gives an empty topic, not the base page.
    QTest::newRow("empty") << ""
                           << "/a.htm"
                           << "";
}

void TestChmTopicPath::resolveLink()
{
    QFETCH(QString, link);
    QFETCH(QString, base);
    QFETCH(QString, topic);
    QCOMPARE(resolveTopicLink(link, base), topic);
}

QTEST_APPLESS_MAIN(TestChmTopicPath)
#include "tst_chmtopicpath.moc"
