// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/HelpCommands.h"

#include "help/HelpViewer.h"
#include "shell/Settings.h"
#include "widgets/UserPrompts.h"

#ifdef Q_OS_WIN
#include "shell/WindowsHtmlHelp.h"
#endif

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace sorvane
{

namespace
{
QString HelpFileIn(const QString& folder)
{
    if (folder.isEmpty())
        return {};
    const QString path = QDir(folder).filePath(QString::fromLatin1(HelpFileName));
    return QFileInfo(path).isFile() ? path : QString();
}
} // namespace

HelpTopicEntry HelpTopicOf(HelpTopic topic)
{
    switch (topic) {
    case HelpTopic::Gain:
        return {"gain.htm", "Gain"};
    case HelpTopic::Xover:
        return {"xover.htm", "xover"};
    case HelpTopic::Peq:
        return {"peq.htm", "peq"};
    case HelpTopic::Delay:
        return {"delay.htm", "delay"};
    case HelpTopic::Limit:
        return {"limit.htm", "limit"};
    case HelpTopic::NewGroup:
        return {"Norvik27 2 WAY.htm", "group"};
    case HelpTopic::Remote:
        return {"remote.htm", "remote"};
    }
    return {"gain.htm", "Gain"};
}

HelpCommands::HelpCommands(QSettings& settings, UserPrompts& prompts, QWidget* owner)
    : currentFolder(QDir::currentPath()), programFolder(QCoreApplication::applicationDirPath()),
      dataFolder(QDir::cleanPath(programFolder + QStringLiteral("/../share/sorvane"))),
      settings_(settings), prompts_(prompts), owner_(owner)
{
}

HelpCommands::~HelpCommands() = default;

HelpViewer& HelpCommands::viewer()
{
    // A window of no other window's: an editor, modal to the main window,
    // leaves it usable. The program ends with the main window all the same.
    if (!viewer_)
        viewer_ = std::make_unique<HelpViewer>();
    return *viewer_;
}

QString HelpCommands::contentFile() const
{
    QString file = HelpFileIn(currentFolder);
    if (file.isEmpty())
        file = HelpFileIn(LoadInstallPath(settings_));
    if (file.isEmpty())
        file = HelpFileIn(programFolder);
#ifndef Q_OS_WIN
    if (file.isEmpty())
        file = HelpFileIn(dataFolder);
#endif
    return file;
}

void HelpCommands::Content()
{
    const QString file = contentFile();
#ifdef Q_OS_WIN
    // The system viewer's own failures are not reported here.
    windowshelp::CloseAll();
    if (!file.isEmpty()) {
        windowshelp::DisplayTopic(owner_, QDir::toNativeSeparators(file));
        return;
    }
#else
    viewer().closeAll();
    if (!file.isEmpty() && viewer().openFile(file, languageSection())) {
        viewer().show();
        viewer().raise();
        return;
    }
#endif
    prompts_.tell(owner_, QMessageBox::Warning, QStringLiteral("Sorvane"),
                  QStringLiteral("Can not open sorvane.chm."));
}

QString HelpCommands::languageSection() const
{
    // Every page has its Chinese text below the English, from this anchor on.
    return chineseFirst && chineseFirst() ? QStringLiteral("zh") : QString();
}

QString HelpCommands::topicPath(HelpTopic topic) const
{
    // The program folder ends with a separator, so the path holds two in a
    // row before the file name; the viewer accepts that.
    QString folder = programFolder;
#ifndef Q_OS_WIN
    if (HelpFileIn(folder).isEmpty() && !HelpFileIn(dataFolder).isEmpty())
        folder = dataFolder;
#endif
    return folder + QStringLiteral("/") + QStringLiteral("/sorvane.chm::/") +
           QString::fromLatin1(HelpTopicOf(topic).file);
}

void HelpCommands::Topic(HelpTopic topic)
{
#ifdef Q_OS_WIN
    windowshelp::CloseAll();
    const QString failure =
        windowshelp::DisplayIndex(owner_, QDir::toNativeSeparators(topicPath(topic)),
                                  QString::fromLatin1(HelpTopicOf(topic).keyword));
    if (!failure.isEmpty())
        prompts_.tell(owner_, QMessageBox::Critical, QStringLiteral("Sorvane"), failure);
#else
    viewer().closeAll();
    if (viewer().showIndex(topicPath(topic), QString::fromLatin1(HelpTopicOf(topic).keyword),
                           languageSection())) {
        viewer().show();
        viewer().raise();
        return;
    }
    prompts_.tell(owner_, QMessageBox::Warning, QStringLiteral("Sorvane"),
                  QStringLiteral("Can not open sorvane.chm."));
#endif
}

} // namespace sorvane
