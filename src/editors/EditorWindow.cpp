// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/EditorWindow.h"

#include "editors/EditorCaptions.h"
#include "session/Session.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace sorvane
{

EditorWindow::EditorWindow(Session& session, TopicHelp& help, HelpTopic topic, QWidget* parent)
    : QDialog(parent), session_(session), help_(help), topic_(topic), sendTimer_(this)
{
    // Modal to the main window only: the help viewer, a window of its own,
    // stays usable beside an open editor.
    setWindowModality(Qt::WindowModal);
    // While an operation runs the edits wait: the countdowns keep until
    // the bus is free.
    connect(&sendTimer_, &QTimer::timeout, this, [this] {
        if (editor_ && !session_.bus().busy())
            editor_->tick();
    });
    // Settings changed elsewhere (a remote page) show at once; the reload
    // sends nothing, and what was pending here is older than the change.
    connect(&session_.notice, &ParameterNotice::changed, this, [this](int group, int channel) {
        if (isVisible() && group == group_ && channel == channel_)
            reload();
    });
}

void EditorWindow::reload()
{
    {
        const LinkMode::MuteScope mute(session_.state.mode);
        load();
    }
    if (editor_)
        editor_->clearPending();
}

void EditorWindow::prepare(int group, int channel, const char* caption)
{
    group_ = group;
    channel_ = channel;
    caption_ = caption;
    // Frames handed to the link before still go out: only what the
    // controls' handlers send meanwhile goes nowhere.
    reload();
    relabel();
}

int EditorWindow::openFor(int group, int channel, const char* caption)
{
    prepare(group, channel, caption);
    return exec();
}

void EditorWindow::done(int result)
{
    // What is pending goes out before the store: a pending change may still
    // have to reach the editor's working copy (a FLAT box is applied on its
    // tick), and the stored set must hold what the devices were sent.
    sendTimer_.stop();
    if (editor_)
        editor_->flushPending();
    store();
    QDialog::done(result);
}

void EditorWindow::setSendTimer(const char* objectName, int intervalMs, PacedEditor& editor)
{
    sendTimer_.setObjectName(QString::fromLatin1(objectName));
    sendTimer_.setInterval(intervalMs);
    editor_ = &editor;
}

QPushButton* EditorWindow::createOkButton(const char* objectName)
{
    ok_ = new QPushButton(this);
    ok_->setObjectName(QString::fromLatin1(objectName));
    ok_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    return ok_;
}

QPushButton* EditorWindow::createHelpButton(const char* objectName)
{
    helpButton_ = new QPushButton(this);
    helpButton_->setObjectName(QString::fromLatin1(objectName));
    helpButton_->setAutoDefault(false);
    connect(helpButton_, &QPushButton::clicked, this, [this] { help_.Topic(topic_); });
    return helpButton_;
}

QHBoxLayout* EditorWindow::createOkHelpRow(const char* okName, const char* helpName,
                                           QHBoxLayout* row)
{
    if (!row)
        row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(createOkButton(okName));
    row->addWidget(createHelpButton(helpName));
    return row;
}

void EditorWindow::showEvent(QShowEvent* event)
{
    if (editor_) {
        editor_->clearPending();
        sendTimer_.start();
    }
    QDialog::showEvent(event);
}

void EditorWindow::hideEvent(QHideEvent* event)
{
    sendTimer_.stop();
    if (editor_)
        editor_->flushPending();
    QDialog::hideEvent(event);
}

void EditorWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        relabel();
    QDialog::changeEvent(event);
}

QString EditorWindow::captionText() const
{
    return caption_ ? QCoreApplication::translate(EditorCaptionContext, caption_) : windowTitle();
}

void EditorWindow::relabel()
{
    if (caption_)
        setWindowTitle(captionText());
    if (ok_)
        ok_->setText(tr("OK"));
    if (helpButton_)
        helpButton_->setText(tr("Help"));
    retranslate();
}

} // namespace sorvane
