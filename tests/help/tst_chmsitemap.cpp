// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/ChmSitemap.h"

#include <QTest>

using namespace sorvane::chm;

using Entries = QList<SitemapEntry>;

// Data-driven test of parseSitemap: each row pairs sitemap text with the entries it must yield, in
// the same order.
class TestChmSitemap : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
};

void TestChmSitemap::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Entries>("entries");

    // The usual contents layout: each LI holds an OBJECT whose Name and Local params become one
    // entry, while the UL, LI, HTML and BODY tags add nothing.
    QTest::newRow("help workshop layout") << R"(<HTML><BODY><UL>
<LI> <OBJECT type="text/sitemap">
	<param name="Name" value="Gain">
	<param name="Local" value="gain.htm">
	</OBJECT>
<LI> <OBJECT type="text/sitemap">
	<param name="Name" value="xover">
	<param name="Local" value="xover.htm">
	</OBJECT>
</UL></BODY></HTML>)" << Entries{{"Gain", "gain.htm"}, {"xover", "xover.htm"}};
    // Tag names, attribute names, the type value and the param names all match in any case, and
    // values may be double-quoted, single-quoted or bare.
    QTest::newRow("any case, either quotes, unquoted")
        << R"(<object TYPE='TEXT/SITEMAP'><PARAM NAME=name VALUE='peq'><Param Name="LOCAL" Value=peq.htm></Object>)"
        << Entries{{"peq", "peq.htm"}};
    // When an object repeats Name or Local, the first one is kept and later ones do not overwrite
    // it.
    QTest::newRow("first name and first local win")
        << R"(<OBJECT type="text/sitemap"><param name="Name" value="group"><param name="Name" value="Line-array group"><param name="Local" value="Norvik27 2 WAY.htm"><param name="Local" value="other.htm"></OBJECT>)"
        << Entries{{"group", "Norvik27 2 WAY.htm"}};
    // An object without Local still gives an entry, with an empty local, so headings of the
    // contents tree are kept.
    QTest::newRow("heading without page")
        << R"(<OBJECT type="text/sitemap"><param name="Name" value="Editors"></OBJECT>)"
        << Entries{{"Editors", ""}};
    // amp, lt, gt and decimal and hex numeric references are decoded: &#8211; becomes U+2013 and
    // &#x41; becomes A. An unknown named reference such as &unknown; stays as written.
    QTest::newRow("character references")
        << R"(<OBJECT type="text/sitemap"><param name="Name" value="Gain &amp; phase &#8211; &#x41;&lt;&gt;&unknown;"><param name="Local" value="a&amp;b.htm"></OBJECT>)"
        << Entries{{QString::fromUtf8("Gain & phase \u2013 A<>&unknown;"), "a&b.htm"}};
    // Nothing inside an HTML comment is parsed, and an object whose type is not text/sitemap gives
    // no entry.
    QTest::newRow("other objects and comments are skipped")
        << R"(<!-- <OBJECT type="text/sitemap"><param name="Name" value="hidden"></OBJECT> -->
<OBJECT type="text/site properties"><param name="Name" value="props"></OBJECT>
<OBJECT type="text/sitemap"><param name="Name" value="delay"><param name="Local" value="delay.htm"></OBJECT>)"
        << Entries{{"delay", "delay.htm"}};
    // Without a closing tag, an object ends where the next OBJECT starts, so two unclosed objects
    // still give two entries.
    QTest::newRow("missing end tag ends at the next object")
        << R"(<OBJECT type="text/sitemap"><param name="Name" value="limit"><param name="Local" value="limit.htm">
<OBJECT type="text/sitemap"><param name="Name" value="peq"><param name="Local" value="peq.htm">)"
        << Entries{{"limit", "limit.htm"}, {"peq", "peq.htm"}};
    // A param before any object is not carried into the next object, which therefore gives one
    // entry with an empty name and local.
    QTest::newRow("params outside objects are ignored")
        << R"(<param name="Name" value="stray"><OBJECT type="text/sitemap"></OBJECT>)"
        << Entries{{"", ""}};
    // Text with no sitemap object gives an empty list, not one blank entry.
    QTest::newRow("no sitemap") << "<html><body>plain page</body></html>" << Entries{};
    // The param cut off at the end of the text is dropped, but the object it was in still gives an
    // empty entry.
    QTest::newRow("truncated tag")
        << R"(<OBJECT type="text/sitemap"><param name="Name" value="Ga)" << Entries{{"", ""}};
}

// The sizes are compared first so the loop never indexes past either list. Names and locals are
// then compared position by position, so order counts.
void TestChmSitemap::parse()
{
    QFETCH(QString, text);
    QFETCH(Entries, entries);
    const Entries parsed = parseSitemap(text);
    QCOMPARE(parsed.size(), entries.size());
    for (qsizetype i = 0; i < parsed.size(); ++i) {
        QCOMPARE(parsed[i].name, entries[i].name);
        QCOMPARE(parsed[i].local, entries[i].local);
    }
}

QTEST_APPLESS_MAIN(TestChmSitemap)
#include "tst_chmsitemap.moc"
