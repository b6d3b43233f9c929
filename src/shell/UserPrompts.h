#pragma once

// Message boxes go through this, so that tests answer them instead of a person.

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
};

} // namespace sorvane
