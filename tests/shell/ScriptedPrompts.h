#pragma once

#include "shell/UserPrompts.h"

#include <QList>

namespace sorvane::test
{

// Answers message boxes from a queue and records what was asked.
class ScriptedPrompts final : public UserPrompts
{
public:
    struct Asked {
        QMessageBox::Icon icon;
        QString caption;
        QString text;
        QMessageBox::StandardButtons buttons;
    };

    QMessageBox::StandardButton ask(QWidget*, QMessageBox::Icon icon, const QString& caption,
                                    const QString& text,
                                    QMessageBox::StandardButtons buttons) override
    {
        asked.append({icon, caption, text, buttons});
        return answers.isEmpty() ? QMessageBox::Ok : answers.takeFirst();
    }

    QList<QMessageBox::StandardButton> answers;
    QList<Asked> asked;
};

} // namespace sorvane::test
