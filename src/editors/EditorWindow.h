// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What every block editor window shares: it is created once and reused; each
// opening loads it for one channel of one group under the transmit mute, names
// it, and shows it modally; its send timer runs only while it is shown and
// what is still pending is sent when it hides; closing it, whichever way, stores
// what it edits; it relabels itself when the language changes; its Help button
// opens its help topic. Subclasses only set up their controls and wire them to
// their editor's operations.

#include "editors/PacedEditor.h"
#include "help/TopicHelp.h"

#include <QDialog>
#include <QTimer>

class QHBoxLayout;
class QPushButton;

namespace sorvane
{

struct Session;

class EditorWindow : public QDialog
{
    Q_OBJECT
public:
    EditorWindow(Session& session, TopicHelp& help, HelpTopic topic, QWidget* parent = nullptr);

    // Loads the window for the channel of the group and names it with the
    // caption's source text (EditorCaptionSource); does not show it.
    void prepare(int group, int channel, const char* caption);
    // prepare(), then shown modally until it closes.
    int openFor(int group, int channel, const char* caption);

    int group() const { return group_; }
    int channel() const { return channel_; }
    // The timer that paces the editor's sends; tests stop it and tick by hand.
    QTimer& sendTimer() { return sendTimer_; }

    void done(int result) override;

protected:
    // Sets the controls from the parameter set; runs under the transmit mute.
    virtual void load() = 0;
    // Writes what the window edits back into the parameter set.
    virtual void store() {}
    // The window's own texts in the current language (the caption is set here).
    virtual void retranslate() = 0;
    // The send timer and the editor it drives: started when the window shows
    // (the editor's pending sends dropped), stopped when it hides (what is
    // still pending sent once, so that no change stays behind unsent).
    void setSendTimer(const char* objectName, int intervalMs, PacedEditor& editor);
    // "OK" closes the window; "Help" opens the topic. Their texts follow the language.
    QPushButton* createOkButton(const char* objectName);
    QPushButton* createHelpButton(const char* objectName);
    // A row with OK and Help at its right end, after anything already added.
    QHBoxLayout* createOkHelpRow(const char* okName, const char* helpName,
                                 QHBoxLayout* row = nullptr);

    // The window's caption in the current language ("High PEQ"), which
    // starts the accessible names of its controls.
    QString captionText() const;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

    Session& session_;

private:
    void relabel();
    // Loads the controls from the parameter set under the transmit mute and
    // drops what was pending.
    void reload();

    TopicHelp& help_;
    HelpTopic topic_;
    QTimer sendTimer_;
    PacedEditor* editor_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* helpButton_ = nullptr;
    const char* caption_ = nullptr;
    int group_ = 1;
    int channel_ = 1;
};

} // namespace sorvane
