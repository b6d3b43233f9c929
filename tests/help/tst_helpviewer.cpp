// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/HelpViewer.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QImage>
#include <QTest>
#include <QTextBrowser>
#include <QTextDocument>

using namespace sorvane;

namespace
{

// The fixture folder macro is a string literal, so it is joined to "/" at compile time.
QString archivePath(const QString& name)
{
    return QStringLiteral(SORVANE_HELP_FIXTURE_DIR "/") + name;
}

// A topic path as the program builds it: the folder already ends with a separator.
QString programTopicPath(const QString& topic)
{
    // The result has "/" followed by "\\", so parseTopicPath has to collapse a mixed, doubled
    // separator before the archive name and another after "::".
    return QStringLiteral(SORVANE_HELP_FIXTURE_DIR "/") + QStringLiteral("\\sorvane.chm::\\") +
           topic;
}

QTextBrowser* browserOf(const HelpViewer& viewer)
{
    // The browser is found by its object name. If the name changed, this would return null and the
    // tests would crash when they use it.
    return viewer.findChild<QTextBrowser*>("HelpBrowser");
}

QAction* actionOf(const HelpViewer& viewer, const char* name)
{
    // Actions are looked up by object name, for example "HelpBack" or "HelpHome".
    return viewer.findChild<QAction*>(QLatin1String(name));
}

// Clicks the link whose text is `linkText`, as the user would.
bool clickLink(QTextBrowser* browser, const QString& linkText)
{
    QTextDocument* document = browser->document();
    // find returns the first match, so if the same words appear earlier on the page as plain text,
    // that copy is found and the check below fails.
    const QTextCursor found = document->find(linkText);
    if (found.isNull())
        return false;
    QTextCursor middle(document);
    // The middle character of the match is used so the point falls inside the link, not on its
    // edge.
    middle.setPosition((found.selectionStart() + found.selectionEnd()) / 2);
    const QRect rect = browser->cursorRect(middle);
    // One pixel right of the cursor's left edge, and at mid height, lands on the glyph rather than
    // in the gap before it.
    const QPoint point(rect.left() + 1, rect.center().y());
    // The function reports failure when no anchor is under the point, so the test fails plainly
    // instead of making a click that does nothing.
    if (browser->anchorAt(point).isEmpty())
        return false;
    // The click goes to the viewport, which is the widget that takes mouse input in a scroll area.
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, point);
    return true;
}

} // namespace

// Each test builds its own HelpViewer, so no archive, history or visibility carries over from one
// test to the next.
class TestHelpViewer : public QObject
{
    Q_OBJECT
private slots:
    void showTopic_data();
    void showTopic();
    void showKeyword_data();
    void showKeyword();
    void showKeywordNeedsOpenFile();
    void showIndexFallsBackToTheTopic_data();
    void showIndexFallsBackToTheTopic();
    void openFileShowsDefaultTopic();
    void sameTopicOfAnotherFileIsReadFromThatFile();
    void unknownTopicShowsNotFoundPage();
    void missingFileLeavesViewerAlone();
    void followsRelativeLinksAndHistory();
    void externalAndMissingLinks();
    void loadsImagesAndStylesheetsFromTheArchive();
    void homeShowsDefaultTopic();
    void closeAllHides();
};

// The rows give the topic file, text from the page heading, and the expected window title, which
// differs from the heading in every row.
void TestHelpViewer::showTopic_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("title");
    QTest::newRow("gain") << "gain.htm"
                          << "Gain, mute and phase"
                          << "Gain";
    QTest::newRow("crossover") << "xover.htm"
                               << "Crossover filters"
                               << "Crossover";
    QTest::newRow("peq") << "peq.htm"
                         << "Parametric equaliser"
                         << "Parametric EQ";
    QTest::newRow("delay") << "delay.htm"
                           << "Output delay"
                           << "Delay";
    QTest::newRow("limiter") << "limit.htm"
                             << "Limiter settings"
                             << "Limiter";
    // The file name has spaces in it.
    QTest::newRow("new group") << "Norvik27 2 WAY.htm"
                               << "Norvik27 2 WAY group"
                               << "Line-array group";
    // The topic name matches the archive object whatever its case.
    QTest::newRow("other case") << "GAIN.HTM"
                                << "Gain, mute and phase"
                                << "Gain";
}

void TestHelpViewer::showTopic()
{
    QFETCH(QString, topic);
    QFETCH(QString, heading);
    QFETCH(QString, title);
    HelpViewer viewer;
    // A successful showTopic returns true and also makes the window visible.
    QVERIFY(viewer.showTopic(programTopicPath(topic)));
    QVERIFY(viewer.isVisible());
    QVERIFY2(browserOf(viewer)->toPlainText().contains(heading),
             qPrintable(browserOf(viewer)->toPlainText()));
    QCOMPARE(viewer.windowTitle(), title);
}

// The keywords are looked up in the archive's index, and the heading shows which page each one
// reached.
void TestHelpViewer::showKeyword_data()
{
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("heading");
    QTest::newRow("Gain") << "Gain"
                          << "Gain, mute and phase";
    QTest::newRow("xover") << "xover"
                           << "Crossover filters";
    QTest::newRow("peq") << "peq"
                         << "Parametric equaliser";
    QTest::newRow("delay") << "delay"
                           << "Output delay";
    QTest::newRow("limit") << "limit"
                           << "Limiter settings";
    QTest::newRow("group") << "group"
                           << "Norvik27 2 WAY group";
    // A keyword that is not in the index still succeeds and shows the archive's default topic.
    QTest::newRow("not in the index: default topic") << "mute"
                                                     << "Sorvane help";
}

void TestHelpViewer::showKeyword()
{
    QFETCH(QString, keyword);
    QFETCH(QString, heading);
    HelpViewer viewer;
    // Start on a page no keyword leads to.
    QVERIFY(viewer.showTopic(programTopicPath("nonexistent.htm")));
    // Starting from the not-found page shows that the heading comes from the keyword lookup and
    // not from the earlier page.
    QVERIFY(viewer.showKeyword(keyword));
    QVERIFY2(browserOf(viewer)->toPlainText().contains(heading),
             qPrintable(browserOf(viewer)->toPlainText()));
}

// With no archive open, showKeyword fails and the window stays hidden.
void TestHelpViewer::showKeywordNeedsOpenFile()
{
    HelpViewer viewer;
    QVERIFY(!viewer.showKeyword("Gain"));
    QVERIFY(!viewer.isVisible());
}

// showIndex takes a topic path and a keyword. The keyword is tried first, then the path's topic,
// then the default topic.
void TestHelpViewer::showIndexFallsBackToTheTopic_data()
{
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("keyword");
    QTest::addColumn<QString>("heading");
    QTest::newRow("keyword wins") << "gain.htm"
                                  << "xover"
                                  << "Crossover filters";
    QTest::newRow("keyword missing: the path's topic") << "peq.htm"
                                                       << "mute"
                                                       << "Parametric equaliser";
    QTest::newRow("both missing: default topic") << "missing.htm"
                                                 << "mute"
                                                 << "Sorvane help";
}

void TestHelpViewer::showIndexFallsBackToTheTopic()
{
    QFETCH(QString, topic);
    QFETCH(QString, keyword);
    QFETCH(QString, heading);
    HelpViewer viewer;
    QVERIFY(viewer.showIndex(programTopicPath(topic), keyword));
    QVERIFY2(browserOf(viewer)->toPlainText().contains(heading),
             qPrintable(browserOf(viewer)->toPlainText()));
}

void TestHelpViewer::openFileShowsDefaultTopic()
{
    HelpViewer viewer;
    // openFile shows the archive's own default topic. For startpeq.chm that is the PEQ page.
    QVERIFY(viewer.openFile(archivePath("startpeq.chm")));
    QVERIFY(viewer.isVisible());
    QVERIFY(browserOf(viewer)->toPlainText().contains("Parametric equaliser"));
    QCOMPARE(viewer.windowTitle(), "Parametric EQ");

    // A second file replaces the first, with its own history.
    QVERIFY(viewer.openFile(archivePath("sorvane.chm")));
    QVERIFY(browserOf(viewer)->toPlainText().contains("Sorvane help"));
    // Back is disabled after the second open, so history from the first file is not kept.
    QVERIFY(!actionOf(viewer, "HelpBack")->isEnabled());
}

// The viewer must go by the archive named in the path, not only by the topic, when a different
// archive is already open.
void TestHelpViewer::sameTopicOfAnotherFileIsReadFromThatFile()
{
    HelpViewer viewer;
    QVERIFY(viewer.showTopic(archivePath("sorvane.chm::/peq.htm")));
    QVERIFY(browserOf(viewer)->toPlainText().contains("Parametric equaliser"));
    // many.chm has no such page.
    QVERIFY(viewer.showTopic(QStringLiteral(SORVANE_HELP_MANY_DIR "/many.chm::/peq.htm")));
    QVERIFY2(browserOf(viewer)->toPlainText().contains("Topic not found"),
             qPrintable(browserOf(viewer)->toPlainText()));
    // Going back to sorvane.chm reopens it and finds the page again.
    QVERIFY(viewer.showTopic(archivePath("sorvane.chm::/peq.htm")));
    QVERIFY(browserOf(viewer)->toPlainText().contains("Parametric equaliser"));
}

// An unknown topic still counts as success. The viewer shows a page that names the topic with its
// leading slash, and its title is "Topic not found".
void TestHelpViewer::unknownTopicShowsNotFoundPage()
{
    HelpViewer viewer;
    QVERIFY(viewer.showTopic(programTopicPath("nonexistent.htm")));
    QVERIFY(viewer.isVisible());
    const QString text = browserOf(viewer)->toPlainText();
    QVERIFY2(text.contains("Topic not found") && text.contains("/nonexistent.htm"),
             qPrintable(text));
    QCOMPARE(viewer.windowTitle(), "Topic not found");

    // The viewer recovers with the next topic.
    QVERIFY(viewer.showTopic(programTopicPath("gain.htm")));
    QVERIFY(browserOf(viewer)->toPlainText().contains("Gain, mute and phase"));
}

// Each of these fails and returns false: a missing folder, a missing file, a missing archive in
// showIndex, and an empty path. None of them shows the window.
void TestHelpViewer::missingFileLeavesViewerAlone()
{
    HelpViewer viewer;
    QVERIFY(!viewer.showTopic(archivePath("missing-folder/") + "\\sorvane.chm::\\gain.htm"));
    QVERIFY(!viewer.openFile(archivePath("no-such.chm")));
    QVERIFY(!viewer.showIndex(archivePath("no-such.chm::/gain.htm"), "Gain"));
    QVERIFY(!viewer.showTopic(""));
    QVERIFY(!viewer.isVisible());

    // A failed open keeps the page on show.
    QVERIFY(viewer.showTopic(programTopicPath("delay.htm")));
    // A failed open keeps the page already on show and the archive it came from.
    QVERIFY(!viewer.openFile(archivePath("no-such.chm")));
    QVERIFY(browserOf(viewer)->toPlainText().contains("Output delay"));
    QVERIFY(viewer.archive().isOpen());
}

void TestHelpViewer::followsRelativeLinksAndHistory()
{
    HelpViewer viewer;
    // Real clicks need the page laid out in an exposed window of known size, so that the links
    // have positions.
    viewer.resize(640, 480);
    QVERIFY(viewer.showTopic(programTopicPath("index.htm")));
    // cursorRect and anchorAt only give usable positions once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QTextBrowser* browser = browserOf(viewer);
    QAction* back = actionOf(viewer, "HelpBack");
    QAction* forward = actionOf(viewer, "HelpForward");
    QVERIFY(!back->isEnabled());

    // The link's target has spaces, written as %20 in the page.
    QVERIFY(clickLink(browser, "Groups"));
    QVERIFY2(browser->toPlainText().contains("Norvik27 2 WAY group"),
             qPrintable(browser->toPlainText()));
    QCOMPARE(viewer.windowTitle(), "Line-array group");
    QVERIFY(back->isEnabled());

    // History is now index, group. The next two clicks make it index, group, index, gain.
    QVERIFY(clickLink(browser, "Contents"));
    QVERIFY(browser->toPlainText().contains("Sorvane help"));
    QVERIFY(clickLink(browser, "Gain"));
    QVERIFY(browser->toPlainText().contains("Gain, mute and phase"));

    // Back goes from gain to index, then from index to group, which leaves index as the next
    // forward step.
    back->trigger();
    QVERIFY(browser->toPlainText().contains("Sorvane help"));
    back->trigger();
    QVERIFY(browser->toPlainText().contains("Norvik27 2 WAY group"));
    QVERIFY(forward->isEnabled());
    forward->trigger();
    QVERIFY(browser->toPlainText().contains("Sorvane help"));
    // The contents page's title differs from the page's own "Sorvane help" text in the case of
    // "Help".
    QCOMPARE(viewer.windowTitle(), "Sorvane Help");
}

void TestHelpViewer::externalAndMissingLinks()
{
    HelpViewer viewer;
    viewer.resize(640, 480);
    QVERIFY(viewer.showTopic(programTopicPath("index.htm")));
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QTextBrowser* browser = browserOf(viewer);
    // The starting source is kept so the test can show that clicking the external link did not
    // navigate.
    const QUrl start = browser->source();

    QVERIFY(clickLink(browser, "Web site"));
    QCOMPARE(browser->source(), start);
    QVERIFY(browser->toPlainText().contains("Sorvane help"));

    QVERIFY(clickLink(browser, "Missing page"));
    QVERIFY(browser->toPlainText().contains("Topic not found"));
    QVERIFY(browser->toPlainText().contains("/missing.htm"));
}

void TestHelpViewer::loadsImagesAndStylesheetsFromTheArchive()
{
    HelpViewer viewer;
    QVERIFY(viewer.showTopic(programTopicPath("index.htm")));
    QTextBrowser* browser = browserOf(viewer);

    // Resources of the page resolve against the page's own location.
    const QVariant image =
        browser->loadResource(QTextDocument::ImageResource, QUrl("images/dot.ppm"));
    // The decoded fixture image must be 3 by 2 pixels, which shows its bytes came through whole.
    QCOMPARE(QImage::fromData(image.toByteArray()).size(), QSize(3, 2));
    const QVariant styles =
        browser->loadResource(QTextDocument::StyleSheetResource, QUrl("styles/help.css"));
    // The stylesheet text must contain a colour that appears in the archive's css file.
    QVERIFY(styles.toString().contains("#204060"));

    // Nothing is fetched from outside the archive.
    QVERIFY(!browser->loadResource(QTextDocument::ImageResource, QUrl("http://example.com/a.png"))
                 .isValid());
    QVERIFY(
        !browser->loadResource(QTextDocument::ImageResource, QUrl("file:///etc/passwd")).isValid());
    QVERIFY(
        !browser->loadResource(QTextDocument::ImageResource, QUrl("images/none.png")).isValid());

    // The laid-out page uses the image.
    QVERIFY(!browser->document()
                 ->resource(QTextDocument::ImageResource, QUrl("images/dot.ppm"))
                 .isNull());
}

// HelpHome goes to the archive's default topic, which for startpeq.chm is the PEQ page, not to the
// first page shown.
void TestHelpViewer::homeShowsDefaultTopic()
{
    HelpViewer viewer;
    QVERIFY(viewer.showTopic(archivePath("startpeq.chm::/delay.htm")));
    QVERIFY(browserOf(viewer)->toPlainText().contains("Output delay"));
    actionOf(viewer, "HelpHome")->trigger();
    QVERIFY(browserOf(viewer)->toPlainText().contains("Parametric equaliser"));
}

// closeAll hides the window but keeps the archive open, so a later showKeyword works without a
// path and shows the window again.
void TestHelpViewer::closeAllHides()
{
    HelpViewer viewer;
    QVERIFY(viewer.showTopic(programTopicPath("gain.htm")));
    QVERIFY(viewer.isVisible());
    viewer.closeAll();
    QVERIFY(!viewer.isVisible());
    QVERIFY(viewer.showKeyword("peq"));
    QVERIFY(viewer.isVisible());
    QVERIFY(browserOf(viewer)->toPlainText().contains("Parametric equaliser"));
}

QTEST_MAIN(TestHelpViewer)
#include "tst_helpviewer.moc"
