// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "help/ChmArchive.h"

#include <QMainWindow>

class QAction;
class QToolBar;

namespace sorvane
{

class ChmBrowser;

// The help window: shows the topics of a compiled HTML help file (.chm) with back, forward and
// home buttons, titled after the page shown. Each call that names a file reads it afresh.
class HelpViewer : public QMainWindow
{
    Q_OBJECT
public:
    explicit HelpViewer(QWidget* parent = nullptr);
    ~HelpViewer() override;

    // Opens the file at its default topic. False, with the window left as it was, when the file
    // is missing or damaged.
    // With a section, the page opens at that anchor ("zh": its Chinese text).
    bool openFile(const QString& chmPath, const QString& section = {});

    // Opens "<folder>/sorvane.chm::/gain.htm" (either separator, doubled ones allowed) at the
    // topic; without a topic at the default one. A topic the file lacks shows a "topic not found"
    // page. False, with the window left as it was, when the file cannot be opened.
    bool showTopic(const QString& topicPath);

    // Shows the topic the open file's index lists for the keyword, else the default topic.
    // False when no file is open.
    bool showKeyword(const QString& keyword);

    // Opens the file of a topic path at the topic its index lists for the keyword; when the index
    // lacks the keyword, at the path's own topic if the file has it, else at the default topic.
    // False, with the window left as it was, when the file cannot be opened.
    // With a section, at that anchor of the page instead of the index's own.
    bool showIndex(const QString& topicPath, const QString& keyword, const QString& section = {});

    // Hides the help window.
    void closeAll();

    const ChmArchive& archive() const { return archive_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    bool openArchive(const QString& chmPath);
    void present(const QString& topic, const QString& section = {});
    void goHome();
    void updateTitle();
    void retranslate();

    ChmArchive archive_;
    ChmBrowser* browser_ = nullptr;
    QToolBar* toolBar_ = nullptr;
    QAction* back_ = nullptr;
    QAction* forward_ = nullptr;
    QAction* home_ = nullptr;
    bool newFile_ = false; // the next page shown starts the history afresh
};

} // namespace sorvane
