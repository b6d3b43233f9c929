// SPDX-License-Identifier: GPL-3.0-or-later
#include "help/HelpViewer.h"

#include "help/ChmBrowser.h"
#include "help/ChmTopicPath.h"

#include <QAction>
#include <QEvent>
#include <QFileInfo>
#include <QStyle>
#include <QToolBar>

namespace sorvane
{

// Qt::Window makes this a separate top-level window even when it has a parent. The browser holds a
// pointer to archive_, which openArchive reassigns in place.
HelpViewer::HelpViewer(QWidget* parent) : QMainWindow(parent, Qt::Window)
{
    setObjectName(QStringLiteral("HelpViewer"));
    browser_ = new ChmBrowser(this);
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    browser_->setArchive(&archive_);
    setCentralWidget(browser_);

    // The toolbar and actions start without text; retranslate, called at the end of the
    // constructor, fills it in.
    toolBar_ = addToolBar(QString());
    toolBar_->setObjectName(QStringLiteral("HelpToolBar"));
    toolBar_->setMovable(false);
    toolBar_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);

    back_ = toolBar_->addAction(style()->standardIcon(QStyle::SP_ArrowBack), QString());
    back_->setObjectName(QStringLiteral("HelpBack"));
    back_->setShortcut(QKeySequence::Back);
    back_->setEnabled(false);
    forward_ = toolBar_->addAction(style()->standardIcon(QStyle::SP_ArrowForward), QString());
    forward_->setObjectName(QStringLiteral("HelpForward"));
    forward_->setShortcut(QKeySequence::Forward);
    forward_->setEnabled(false);
    home_ = toolBar_->addAction(style()->standardIcon(QStyle::SP_DirHomeIcon), QString());
    home_->setObjectName(QStringLiteral("HelpHome"));

    auto* close = new QAction(this);
    close->setObjectName(QStringLiteral("HelpClose"));
    close->setShortcut(QKeySequence::Cancel);
    // The action belongs to the window and has WindowShortcut context, so Escape closes the window
    // whichever child has focus.
    close->setShortcutContext(Qt::WindowShortcut);
    addAction(close);
    connect(close, &QAction::triggered, this, &QWidget::close);

    connect(back_, &QAction::triggered, browser_, &QTextBrowser::backward);
    connect(forward_, &QAction::triggered, browser_, &QTextBrowser::forward);
    connect(home_, &QAction::triggered, this, &HelpViewer::goHome);
    // The back and forward buttons follow the browser's history signals, so they need no other
    // updates.
    connect(browser_, &QTextBrowser::backwardAvailable, back_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::forwardAvailable, forward_, &QAction::setEnabled);
    connect(browser_, &QTextBrowser::sourceChanged, this, &HelpViewer::updateTitle);

    resize(800, 600);
    retranslate();
}

HelpViewer::~HelpViewer() = default;

bool HelpViewer::openFile(const QString& chmPath, const QString& section)
{
    if (!openArchive(chmPath))
        return false;
    present(archive_.defaultTopic(), section);
    return true;
}

bool HelpViewer::showTopic(const QString& topicPath)
{
    const auto parsed = chm::parseTopicPath(topicPath);
    // Both failures return before present(), so the window and the open file stay as they were.
    if (!parsed || !openArchive(parsed->chmFile))
        return false;
    present(parsed->topic.isEmpty() ? archive_.defaultTopic() : parsed->topic);
    return true;
}

bool HelpViewer::showKeyword(const QString& keyword)
{
    if (!archive_.isOpen())
        return false;
    // An empty result means the index lacks the keyword.
    const QString topic = archive_.topicForKeyword(keyword);
    present(topic.isEmpty() ? archive_.defaultTopic() : topic);
    return true;
}

bool HelpViewer::showIndex(const QString& topicPath, const QString& keyword,
                           const QString& section)
{
    const auto parsed = chm::parseTopicPath(topicPath);
    if (!parsed || !openArchive(parsed->chmFile))
        return false;
    QString topic = archive_.topicForKeyword(keyword);
    // The path's own topic is used only when the file holds its object (fragment stripped), so a
    // missing topic falls back to the default topic instead of a "topic not found" page.
    if (topic.isEmpty() && !archive_.findObject(chm::topicObject(parsed->topic)).isEmpty())
        topic = parsed->topic;
    present(topic.isEmpty() ? archive_.defaultTopic() : topic, section);
    return true;
}

void HelpViewer::closeAll()
{
    hide();
}

void HelpViewer::changeEvent(QEvent* event)
{
    // Texts are reset before the base class handles the event.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QMainWindow::changeEvent(event);
}

// Reads the file afresh; a file that does not open leaves the shown one in place.
bool HelpViewer::openArchive(const QString& chmPath)
{
    // The file is opened into a local first, so a failure leaves archive_ and the page shown
    // untouched.
    ChmArchive opened;
    if (!opened.open(chmPath))
        return false;
    // Comparing absolute paths lets a relative and an absolute name of the same file count as the
    // same file, so its history is kept.
    const bool sameFile = QFileInfo(opened.filePath()).absoluteFilePath() ==
                          QFileInfo(archive_.filePath()).absoluteFilePath();
    archive_ = std::move(opened);
    // Passed again after the move assignment so the browser picks up the newly opened archive.
    browser_->setArchive(&archive_);
    newFile_ = !sameFile;
    return true;
}

void HelpViewer::present(const QString& topic, const QString& section)
{
    // Shown first: a hidden browser keeps the anchor it was last sent to and
    // goes back there when shown, whatever topic came since.
    show();
    raise();
    activateWindow();
    // A section replaces any fragment the topic has: "/gain.htm#top" with section "zh" becomes
    // "/gain.htm#zh".
    browser_->showTopic(section.isEmpty() ? topic
                                          : topic.section(u'#', 0, 0) + u'#' + section);
    // Pages of another file are not in this one.
    if (newFile_)
        browser_->clearHistory();
    // Cleared so that later pages from the same file add to the history.
    newFile_ = false;
}

void HelpViewer::goHome()
{
    // Does nothing when no file has been opened.
    if (archive_.isOpen())
        browser_->showTopic(archive_.defaultTopic());
}

void HelpViewer::updateTitle()
{
    // The page's own title is tried first, then the archive title, then the translated word
    // "Help".
    QString title = browser_->documentTitle().trimmed();
    if (title.isEmpty())
        title = archive_.title().trimmed();
    setWindowTitle(title.isEmpty() ? tr("Help") : title);
}

void HelpViewer::retranslate()
{
    toolBar_->setWindowTitle(tr("Navigation"));
    back_->setText(tr("Back"));
    forward_->setText(tr("Forward"));
    home_->setText(tr("Home"));
    updateTitle();
}

} // namespace sorvane
