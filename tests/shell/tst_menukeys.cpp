// SPDX-License-Identifier: GPL-3.0-or-later
// The keyboard's way to every command of the main window: the usual keys,
// an Alt key on every menu and item in both languages, and the toolbar's
// commands in the menus.

#include "FakeMainWindowServices.h"
#include "FakeSerialLine.h"
#include "ScriptedPrompts.h"
#include "shell/MainWindow.h"
#include "shell/Mnemonic.h"

#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

using namespace sorvane;
using namespace sorvane::test;

namespace
{
// The letter after the single '&' of a text, or a null char.
QChar MnemonicOf(const QString& text)
{
    // The bound i + 1 < size keeps text[i + 1] in range, so a trailing '&' is never read past and
    // yields no key. Tracing "E&xit": at i = 1 the '&' is followed by 'x', so 'X' is returned.
    // Upper-casing lets the caller compare keys without regard to case.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != QLatin1Char('&'))
            continue;
        if (text[i + 1] != QLatin1Char('&'))
            return text[i + 1].toUpper();
        // Together with the loop's own ++i, this steps past both characters of "&&". For "A&&&B",
        // i moves from 1 to 3, and the '&' there gives 'B'.
        ++i; // a doubled '&' shows as itself
    }
    // No single '&' was found, so a null QChar is returned; the tests treat that as a missing Alt
    // key.
    return {};
}

// Gives the text as the menu shows it, so menu and toolbar labels can be compared. "打开(&O)..."
// becomes "打开...", and "E&xit" becomes "Exit". The trimming drops the trailing space of a row such
// as "搜索(&S)... ".
QString Shown(const QString& text)
{
    QString shown = text;
    // The bracketed marker has to go first, because removing the '&' alone would leave "(O)" in
    // the text.
    shown.remove(QRegularExpression(QStringLiteral("\\(&.\\)")));
    return shown.remove(QLatin1Char('&')).trimmed();
}
} // namespace

class TestMenuKeys : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void mnemonicPlacement_data();
    void mnemonicPlacement();
    void standardShortcuts_data();
    void standardShortcuts();
    void everyMenuAndItemHasAnAltKey_data();
    void everyMenuAndItemHasAnAltKey();
    void toolbarCommandsAreInTheMenus();

private:
    // Each window reads and writes its ini file inside dir_. init replaces dir_ before every test
    // function and every data row, so no settings carry from one run to the next.
    std::unique_ptr<MainWindow> makeWindow();

    std::unique_ptr<QTemporaryDir> dir_;
};

void TestMenuKeys::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    QVERIFY(dir_->isValid());
}

void TestMenuKeys::cleanup()
{
    dir_.reset();
}

std::unique_ptr<MainWindow> TestMenuKeys::makeWindow()
{
    return std::make_unique<MainWindow>(FakeMainWindowServices(dir_->filePath("sorvane.ini")));
}

void TestMenuKeys::mnemonicPlacement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<QString>("marked");
    QTest::newRow("first letter") << "File" << QChar('F') << "&File";
    QTest::newRow("inside, any case") << "Exit" << QChar('X') << "E&xit";
    QTest::newRow("lower-case letter asked") << "Open..." << QChar('o') << "&Open...";
    QTest::newRow("Chinese") << "文件" << QChar('F') << "文件(&F)";
    QTest::newRow("Chinese before the dots") << "打开..." << QChar('O') << "打开(&O)...";
    QTest::newRow("dots and a space") << "搜索... " << QChar('S') << "搜索(&S)... ";
    // The literal '&' is doubled to "&&" and the mnemonic '&' goes in front of 'B', which gives
    // "A" + "&&" + "&B".
    QTest::newRow("an ampersand stays one") << "A&B" << QChar('B') << "A&&&B";
    // With no text to mark, the result is only the bracketed marker.
    QTest::newRow("empty") << "" << QChar('F') << "(&F)";
}

void TestMenuKeys::mnemonicPlacement()
{
    QFETCH(QString, text);
    QFETCH(QChar, letter);
    QFETCH(QString, marked);
    QCOMPARE(WithMnemonic(text, letter), marked);
}

void TestMenuKeys::standardShortcuts_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("key");
    QTest::newRow("New Group") << "NewGroup" << int(QKeySequence::New);
    QTest::newRow("Open") << "Open" << int(QKeySequence::Open);
    QTest::newRow("Save") << "Save" << int(QKeySequence::Save);
    QTest::newRow("Help Content") << "Content" << int(QKeySequence::HelpContents);
    QTest::newRow("Exit") << "Exit" << int(QKeySequence::Quit);
}

void TestMenuKeys::standardShortcuts()
{
    QFETCH(QString, action);
    QFETCH(int, key);
    auto window = makeWindow();
    auto* bound = window->findChild<QAction*>(action);
    QVERIFY(bound);
    const auto standard = QKeySequence::StandardKey(key);
    // Some platforms have no key for Quit; the others always have one.
    if (standard != QKeySequence::Quit)
        QVERIFY(!QKeySequence::keyBindings(standard).isEmpty());
    // The whole list is compared, so the action must carry every binding the platform gives that
    // key, in the same order.
    QCOMPARE(bound->shortcuts(), QKeySequence::keyBindings(standard));

    // No other action of the window claims the same keys.
    for (QAction* other : window->findChildren<QAction*>()) {
        if (other == bound)
            continue;
        for (const QKeySequence& sequence : bound->shortcuts())
            QVERIFY2(!other->shortcuts().contains(sequence), qPrintable(other->objectName()));
    }
}

void TestMenuKeys::everyMenuAndItemHasAnAltKey_data()
{
    QTest::addColumn<bool>("chinese");
    QTest::newRow("English") << false;
    QTest::newRow("Chinese") << true;
}

void TestMenuKeys::everyMenuAndItemHasAnAltKey()
{
    QFETCH(bool, chinese);
    auto window = makeWindow();
    window->show();
    // As the person does it: File > Chinese loads the translation.
    if (chinese)
        window->findChild<QAction*>("Chinese")->trigger();
    QCOMPARE(window->state().language, chinese ? 100 : 0);

    QSet<QChar> titleKeys;
    const QList<QAction*> titles = window->menuBar()->actions();
    // The menu bar must hold exactly four top-level menus.
    QCOMPARE(titles.size(), 4);
    for (QAction* title : titles) {
        const QChar key = MnemonicOf(title->text());
        QVERIFY2(!key.isNull(), qPrintable(title->text()));
        // Title keys must be unique across the whole menu bar. Item keys are checked only within
        // one menu, because itemKeys starts empty for each title.
        QVERIFY2(!titleKeys.contains(key), qPrintable(title->text()));
        titleKeys.insert(key);
        // In Chinese, once the "(&X)" marker is stripped, a title must show no Latin letter. The
        // only Latin letter left is then the Alt key itself.
        if (chinese)
            QVERIFY2(!Shown(title->text()).contains(QRegularExpression("[A-Za-z]")),
                     qPrintable(title->text()));

        QSet<QChar> itemKeys;
        for (QAction* item : title->menu()->actions()) {
            // Separators have no text and so no key; they are skipped.
            if (item->isSeparator())
                continue;
            const QChar itemKey = MnemonicOf(item->text());
            QVERIFY2(!itemKey.isNull(), qPrintable(item->text()));
            QVERIFY2(!itemKeys.contains(itemKey), qPrintable(item->text()));
            itemKeys.insert(itemKey);
        }
    }
}

void TestMenuKeys::toolbarCommandsAreInTheMenus()
{
    auto window = makeWindow();
    window->show();
    QList<QAction*> inMenus;
    // Only the direct items of each top-level menu are collected. An item inside a submenu is not
    // searched.
    for (QAction* title : window->menuBar()->actions())
        inMenus += title->menu()->actions();

    auto* bar = window->findChild<QToolBar*>("ToolBar1");
    QVERIFY(bar);
    int commands = 0;
    for (QAction* action : bar->actions()) {
        // Widgets such as labels placed on the toolbar are not commands, so only actions shown as
        // buttons are counted.
        if (action->isSeparator() || bar->widgetForAction(action)->inherits("QLabel"))
            continue;
        ++commands;
        // The toolbar's Save is File > Save... that also reopens the port.
        const bool reachable = inMenus.contains(action) ||
                               std::any_of(inMenus.begin(), inMenus.end(), [action](QAction* item) {
                                   return Shown(item->text()) == Shown(action->text());
                               });
        QVERIFY2(reachable, qPrintable(action->objectName()));
    }
    // Without this check, a toolbar with no commands would pass the loop without testing anything.
    QVERIFY(commands > 0);
}

QTEST_MAIN(TestMenuKeys)
#include "tst_menukeys.moc"
