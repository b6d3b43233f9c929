// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/UserPrompts.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace sorvane::test
{

// Answers message boxes and file choosers from queues and records what was
// asked. An empty file queue answers as a person who cancels.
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

    QString openFileName(QWidget*, const QString& filter) override
    {
        fileFilters.append(filter);
        if (whileChoosing)
            whileChoosing();
        return openFiles.isEmpty() ? QString() : openFiles.takeFirst();
    }

    QString saveFileName(QWidget*, const QString& filter) override
    {
        fileFilters.append(filter);
        if (whileChoosing)
            whileChoosing();
        return saveFiles.isEmpty() ? QString() : saveFiles.takeFirst();
    }

    QList<QMessageBox::StandardButton> answers;
    QList<Asked> asked;
    QStringList openFiles;
    QStringList saveFiles;
    QStringList fileFilters;             // of every chooser shown, in order
    std::function<void()> whileChoosing; // runs while each chooser is shown
};

} // namespace sorvane::test
