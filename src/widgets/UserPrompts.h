// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Message boxes and file choosers go through this, so that tests answer them
// instead of a person.

#include <QFileDialog>
#include <QMessageBox>

namespace sorvane
{

class UserPrompts
{
public:
    virtual ~UserPrompts() = default;
    virtual QMessageBox::StandardButton ask(QWidget* parent, QMessageBox::Icon icon,
                                            const QString& caption, const QString& text,
                                            QMessageBox::StandardButtons buttons) = 0;
    // A message with an OK button only.
    void tell(QWidget* parent, QMessageBox::Icon icon, const QString& caption, const QString& text)
    {
        ask(parent, icon, caption, text, QMessageBox::Ok);
    }

    // The file the person chose to open or to save as, or an empty string
    // when they cancelled. The filter is a Qt name filter ("*.Pr2"). A name
    // to save as is returned as typed: completing it is the caller's job.
    virtual QString openFileName(QWidget* parent, const QString& filter) = 0;
    virtual QString saveFileName(QWidget* parent, const QString& filter) = 0;
};

class MessageBoxPrompts final : public UserPrompts
{
public:
    QMessageBox::StandardButton ask(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                    const QString& text,
                                    QMessageBox::StandardButtons buttons) override
    {
        QMessageBox box(icon, caption, text, buttons, parent);
        return static_cast<QMessageBox::StandardButton>(box.exec());
    }

    QString openFileName(QWidget* parent, const QString& filter) override
    {
        return QFileDialog::getOpenFileName(parent, QString(), QString(), filter);
    }

    // The overwrite question is the program's own, so the dialog does not ask.
    QString saveFileName(QWidget* parent, const QString& filter) override
    {
        return QFileDialog::getSaveFileName(parent, QString(), QString(), filter, nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    }
};

} // namespace sorvane
