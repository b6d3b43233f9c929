// SPDX-License-Identifier: GPL-3.0-or-later
// The help file the build puts next to the program, opened through the
// program's own help commands and viewer.

#include "ScriptedPrompts.h"
#include "help/ChmSitemap.h"
#include "help/ChmTopicPath.h"
#include "help/HelpViewer.h"
#include "shell/HelpCommands.h"

#include <QRegularExpression>
#include <QSet>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QScrollBar>
#include <QTextBrowser>
#include <QUrl>

using namespace sorvane;
using sorvane::test::ScriptedPrompts;

namespace
{

// Marks page rows that have no HelpTopic, so they are opened by path instead.
constexpr int NoTopic = -1;

QTextBrowser* browserOf(const HelpViewer& viewer)
{
    return viewer.findChild<QTextBrowser*>("HelpBrowser");
}

// The object path of the page the viewer shows ("/gain.htm").
QString shownPage(const HelpViewer& viewer)
{
    // Only the path of the source URL is returned, so a page shown at "#zh" still reads as
    // "/index.htm".
    return browserOf(viewer)->source().path();
}

QString shownText(const HelpViewer& viewer)
{
    return browserOf(viewer)->toPlainText();
}

// The suffix is matched in any case against every object path in the archive. For example, ".hhc"
// finds the contents sitemaps.
QStringList objectsEndingWith(const ChmArchive& archive, QLatin1StringView suffix)
{
    QStringList found;
    for (const QString& object : archive.objectPaths()) {
        if (object.endsWith(suffix, Qt::CaseInsensitive))
            found << object;
    }
    return found;
}

// Whether a topic ("/page.htm#part") names a page of the archive and, when it
// has a fragment, an anchor on that page.
bool topicExists(const ChmArchive& archive, const QString& topic)
{
    // topicObject gives the archive object the topic names, and findObject returns an empty string
    // when that object is absent.
    const QString object = chm::topicObject(topic);
    if (!chm::isPage(object) && !archive.findObject(object).isEmpty())
        return true; // a stylesheet or image
    if (archive.findObject(object).isEmpty())
        return false;
    // Without a '#', the page existing is enough.
    const qsizetype hash = topic.indexOf(u'#');
    if (hash < 0)
        return true;
    // The fragment is escaped so that characters such as '.' in an anchor name match literally.
    const QString anchor = QRegularExpression::escape(topic.mid(hash + 1));
    // Only a double-quoted id or name attribute counts. For example, "#slope" needs id="slope" or
    // name="slope" somewhere in the page text.
    const QRegularExpression named(QStringLiteral("\\b(id|name)\\s*=\\s*\"%1\"").arg(anchor));
    return named.match(archive.readText(object)).hasMatch();
}

} // namespace

// Opens the help file from the build folder through HelpCommands, then checks its pages, contents,
// index and links.
class TestHelpPages : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void contentOpensTheContentsPage();
    void chineseReadersStartAtTheChineseText();
    void everyPageOpensInBothLanguages_data();
    void everyPageOpensInBothLanguages();
    void contentsEntriesNamePages();
    void everyPageIsInTheContents();
    void indexKeywordsNamePages();
    void linksLeadToExistingPages();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    std::unique_ptr<QSettings> settings_;
    std::unique_ptr<ScriptedPrompts> prompts_;
    std::unique_ptr<HelpCommands> help_;
};

// This runs before every test, so each test gets a new temporary settings file, prompts and
// HelpCommands, along with a new viewer.
void TestHelpPages::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
    settings_ = std::make_unique<QSettings>(dir_->filePath("s.ini"), QSettings::IniFormat);
    prompts_ = std::make_unique<ScriptedPrompts>();
    // HelpCommands is given the settings and prompts by reference, so both are created before it
    // and outlive it.
    help_ = std::make_unique<HelpCommands>(*settings_, *prompts_, nullptr);
    // The built program's folder, as Content sees it when started from there.
    help_->currentFolder = QStringLiteral(SORVANE_HELP_DIR);
    help_->programFolder = QStringLiteral(SORVANE_HELP_DIR);
    // Pointing the data folder into the empty temporary folder means the help file can only be
    // found in the program folder.
    help_->dataFolder = dir_->filePath("share"); // nothing installed there
}

void TestHelpPages::cleanup()
{
    // Teardown runs in reverse order: HelpCommands first, then the objects it refers to, and the
    // temporary folder last.
    help_.reset();
    prompts_.reset();
    settings_.reset();
    dir_.reset();
}

void TestHelpPages::contentOpensTheContentsPage()
{
    // Content must open without asking anything. If it does ask, the first question's text is
    // printed.
    help_->Content();
    QVERIFY2(prompts_->asked.isEmpty(), qPrintable(prompts_->asked.value(0).text));
    QVERIFY(help_->viewer().isVisible());
    QCOMPARE(shownPage(help_->viewer()), QString("/index.htm"));
    const QString text = shownText(help_->viewer());
    QVERIFY(text.contains("Sorvane configures and remote-controls two-way line-array"));
    QVERIFY(text.contains("Sorvane 通过一条串行总线"));
    // The contents title is given in both languages.
    QCOMPARE(help_->viewer().windowTitle(), QString("Sorvane Help · Sorvane 帮助"));
}

void TestHelpPages::chineseReadersStartAtTheChineseText()
{
    // chineseFirst decides whether Content jumps to the "zh" anchor. Two runs show that the jump
    // also happens when the window is reopened after closeAll.
    help_->chineseFirst = [] { return true; };
    HelpViewer& viewer = help_->viewer();
    for (int run = 1; run <= 2; ++run) {
        help_->Content();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        QTextBrowser* browser = browserOf(viewer);
        QCOMPARE(browser->source().fragment(), QString("zh"));
        // Scrolled down to the Chinese text, past the English above it.
        QTRY_VERIFY(browser->verticalScrollBar()->value() > 0);
        viewer.closeAll();
    }
    // When chineseFirst is false, there is no fragment and the page stays at the top.
    help_->chineseFirst = [] { return false; };
    help_->Content();
    QCOMPARE(browserOf(viewer)->source().fragment(), QString());
    QCOMPARE(browserOf(viewer)->verticalScrollBar()->value(), 0);
}

// Each page with a sentence of its English and of its Chinese text; the
// editors' pages open through the editor's help topic and its index keyword.
void TestHelpPages::everyPageOpensInBothLanguages_data()
{
    // The topic column holds a HelpTopic cast to int, or NoTopic for pages opened by path.
    QTest::addColumn<int>("topic");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("chinese");

    QTest::newRow("gain") << int(HelpTopic::Gain) << "gain.htm"
                          << "The level runs from −60.0 dB to +6.0 dB in 0.1 dB steps."
                          << "电平范围为 −60.0 dB 到 +6.0 dB，步进 0.1 dB。";
    QTest::newRow("crossover") << int(HelpTopic::Xover) << "xover.htm"
                               << "On the Low channel the two filters cannot cross"
                               << "在低音通道上两个滤波器不会交叉";
    QTest::newRow("PEQ") << int(HelpTopic::Peq) << "peq.htm"
                         << "It has five bands; the plot shows their combined response"
                         << "均衡器有五个频段；曲线图显示它们合成的响应";
    QTest::newRow("delay") << int(HelpTopic::Delay) << "delay.htm"
                           << "The delay runs from 0 to 7.08 ms"
                           << "延时范围为 0 到 7.08 毫秒";
    QTest::newRow("limiter") << int(HelpTopic::Limit) << "limit.htm"
                             << "A new group starts with the limiter off"
                             << "新分组的压限器为关闭";
    QTest::newRow("new group") << int(HelpTopic::NewGroup) << "Norvik27 2 WAY.htm"
                               << "A group is a fixed range of device IDs with its own window."
                               << "分组是一段固定的地址码范围，有自己的窗口。";
    QTest::newRow("web remote") << int(HelpTopic::Remote) << "remote.htm"
                                << "Only someone who has the code gets in."
                                << "只有知道访问码的人才能进入。";
    // The rows from here on have no HelpTopic and are opened only through their path.
    QTest::newRow("contents") << NoTopic << "index.htm"
                              << "Every page has the same text in Chinese"
                              << "每一页在英文下面都有相同内容的中文。";
    QTest::newRow("getting started") << NoTopic << "start.htm"
                                     << "Press Online in the group window."
                                     << "在分组窗口中按连机。";
    QTest::newRow("memory") << NoTopic << "memory.htm"
                            << "A processor keeps up to 16 programs in its own memory"
                            << "处理器在自己的存储器中最多保存 16 个程式";
    QTest::newRow("setup files") << NoTopic << "files.htm"
                                 << "It is exactly 288 bytes"
                                 << "文件正好 288 字节";
    QTest::newRow("devices") << NoTopic << "devices.htm"
                             << "Every device on the bus needs its own ID."
                             << "总线上的每台设备都需要自己的地址码。";
    QTest::newRow("troubleshooting") << NoTopic << "trouble.htm"
                                     << "sudo usermod -aG dialout $USER"
                                     << "只有该组的成员才能打开它们";
    QTest::newRow("sorvane-ctl") << NoTopic << "ctl.htm"
                                 << "back up a whole rig before a show"
                                 << "在演出前备份整套系统";
    QTest::newRow("bus monitor") << NoTopic << "monitor.htm"
                                 << "shows every frame the program sends on the serial bus"
                                 << "显示程序在串行总线上发送的每一帧";
    QTest::newRow("sorvane-pr2") << NoTopic << "pr2.htm"
                                 << "Prints only the fields that differ"
                                 << "只打印不同的字段";
}

void TestHelpPages::everyPageOpensInBothLanguages()
{
    QFETCH(int, topic);
    QFETCH(QString, page);
    QFETCH(QString, english);
    QFETCH(QString, chinese);

    HelpViewer& viewer = help_->viewer();
    if (topic == NoTopic) {
        // The path has a doubled separator before the archive name, like the paths the program
        // builds.
        QVERIFY(viewer.showTopic(help_->programFolder + "//sorvane.chm::/" + page));
    } else {
        const auto which = HelpTopic(topic);
        // The HelpTopic's file must be this row's page, which keeps this table and HelpTopicOf in
        // step.
        QCOMPARE(QString::fromLatin1(HelpTopicOf(which).file), page);
        help_->Topic(which);
        // Opening a topic must not ask anything.
        QVERIFY2(prompts_->asked.isEmpty(), qPrintable(prompts_->asked.value(0).text));
        // Found through the index, not only by falling back to the topic's file.
        const QString keyword = QString::fromLatin1(HelpTopicOf(which).keyword);
        QCOMPARE(chm::topicObject(viewer.archive().topicForKeyword(keyword)), "/" + page);
    }
    QVERIFY(viewer.isVisible());
    QCOMPARE(shownPage(viewer), "/" + page);

    // Runs of white space, line breaks included, count as one space.
    const QString text = shownText(viewer).simplified();
    QVERIFY2(text.contains(english.simplified()), qPrintable(english));
    QVERIFY2(text.contains(chinese.simplified()), qPrintable(chinese));
    // The English sentence must come before the Chinese one on the page.
    QVERIFY(text.indexOf(english.simplified()) < text.indexOf(chinese.simplified()));
}

// Every contents entry needs a non-blank name, and every non-empty Local must reach an existing
// object or anchor. An entry with an empty Local only needs its name.
void TestHelpPages::contentsEntriesNamePages()
{
    // contentFile gives the archive that Content opens.
    QVERIFY(help_->viewer().openFile(help_->contentFile()));
    const ChmArchive& archive = help_->viewer().archive();
    const QStringList sitemaps = objectsEndingWith(archive, QLatin1StringView(".hhc"));
    QVERIFY(!sitemaps.isEmpty());
    QStringList broken;
    for (const QString& sitemap : sitemaps) {
        for (const auto& entry : chm::parseSitemap(archive.readText(sitemap))) {
            if (entry.name.trimmed().isEmpty())
                broken << sitemap + ": an entry without a name";
            // The Local is resolved against the sitemap's own path, so relative links start from
            // the folder of the .hhc file.
            const QString topic = chm::resolveTopicLink(entry.local, sitemap);
            if (!entry.local.isEmpty() && !topicExists(archive, topic))
                broken << sitemap + ": " + entry.name + " -> " + entry.local;
        }
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
}

// This is the reverse check: every page object in the archive must be reached by at least one
// contents entry.
void TestHelpPages::everyPageIsInTheContents()
{
    QVERIFY(help_->viewer().openFile(help_->contentFile()));
    const ChmArchive& archive = help_->viewer().archive();
    QSet<QString> listed;
    for (const QString& sitemap : objectsEndingWith(archive, QLatin1StringView(".hhc"))) {
        for (const auto& entry : chm::parseSitemap(archive.readText(sitemap)))
            listed << archive.findObject(chm::topicObject(chm::resolveTopicLink(entry.local)));
    }
    QStringList missing;
    // Each page object is looked up among the listed ones by exact string match.
    for (const QString& object : archive.objectPaths()) {
        if (chm::isPage(object) && !listed.contains(object))
            missing << object;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join('\n')));
}

// Each keyword is looked up with topicForKeyword, the same lookup the viewer uses, rather than by
// the entry's Local directly.
void TestHelpPages::indexKeywordsNamePages()
{
    QVERIFY(help_->viewer().openFile(help_->contentFile()));
    const ChmArchive& archive = help_->viewer().archive();
    const QStringList sitemaps = objectsEndingWith(archive, QLatin1StringView(".hhk"));
    QVERIFY(!sitemaps.isEmpty());
    QStringList broken;
    for (const QString& sitemap : sitemaps) {
        for (const auto& entry : chm::parseSitemap(archive.readText(sitemap))) {
            const QString topic = archive.topicForKeyword(entry.name);
            // A blank keyword, or a keyword whose topic names no existing object or anchor, is
            // reported together with its Local.
            if (entry.name.trimmed().isEmpty() || !topicExists(archive, topic))
                broken << entry.name + " -> " + entry.local;
        }
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
}

// Every double-quoted href or src in every page must reach an existing object or anchor.
void TestHelpPages::linksLeadToExistingPages()
{
    QVERIFY(help_->viewer().openFile(help_->contentFile()));
    const ChmArchive& archive = help_->viewer().archive();
    const QRegularExpression reference(QStringLiteral("\\b(?:href|src)\\s*=\\s*\"([^\"]*)\""));
    QStringList broken;
    for (const QString& object : archive.objectPaths()) {
        if (!chm::isPage(object))
            continue;
        auto matches = reference.globalMatch(archive.readText(object));
        while (matches.hasNext()) {
            // Percent-decoding turns "%20" into a space, so links to names like "Norvik27 2
            // WAY.htm" match the object path.
            const QString link = QUrl::fromPercentEncoding(matches.next().captured(1).toUtf8());
            // The link is resolved against the page that contains it.
            const QString topic = chm::resolveTopicLink(link, object);
            // Links that leave the help file are not followed by the viewer.
            if (topic.isEmpty() && !link.isEmpty())
                continue;
            if (!topicExists(archive, topic))
                broken << object + ": " + link;
        }
    }
    QVERIFY2(broken.isEmpty(), qPrintable(broken.join('\n')));
}

QTEST_MAIN(TestHelpPages)
#include "tst_helppages.moc"
