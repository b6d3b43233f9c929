// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Help > Content and the editors' help buttons: where the help file is looked
// for, which topic each editor opens, and the message when there is no file.

#include "help/TopicHelp.h"

#include <QString>
#include <functional>
#include <memory>

class QSettings;
class QWidget;

namespace sorvane
{

class HelpViewer;
class UserPrompts;

inline constexpr char HelpFileName[] = "sorvane.chm";

struct HelpTopicEntry {
    const char* file;    // topic inside the help file
    const char* keyword; // index keyword
};

HelpTopicEntry HelpTopicOf(HelpTopic topic);

class HelpCommands final : public TopicHelp
{
public:
    HelpCommands(QSettings& settings, UserPrompts& prompts, QWidget* owner);
    ~HelpCommands() override;

    // Opens the help file from the current folder, else from the folder the
    // "installpath" setting names, else from the program's folder, else (off
    // Windows) from the installed data folder, else says it cannot.
    void Content();
    // Opens the help file of the program folder at the topic's index keyword.
    // Off Windows a program folder without the file, as in an installed
    // program, gives way to the installed data folder.
    void Topic(HelpTopic topic) override;

    // "<program folder>/sorvane.chm::/<topic file>"
    QString topicPath(HelpTopic topic) const;
    // The file Content opens; empty when there is none.
    QString contentFile() const;

    // The folders default to the process's; tests point them elsewhere.
    QString currentFolder;
    QString programFolder;
    // "<program folder>/../share/sorvane", where an installed program keeps
    // its help file.
    QString dataFolder;

    // True while the program speaks Chinese: pages open at their Chinese text.
    std::function<bool()> chineseFirst;

    HelpViewer& viewer();

private:
    QString languageSection() const;

    QSettings& settings_;
    UserPrompts& prompts_;
    QWidget* owner_;
    std::unique_ptr<HelpViewer> viewer_;
};

} // namespace sorvane
