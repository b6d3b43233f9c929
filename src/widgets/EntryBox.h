// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>

namespace sorvane
{

// A text box whose entry counts only when the person presses Enter: the
// text is then reported through textEntered(). Enter is consumed, so it
// never triggers a dialog's default button. While a related control is being
// moved or the box is being typed in, the owner can paint it aqua with
// setHighlighted().
class EntryBox : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(bool highlighted READ isHighlighted WRITE setHighlighted)

public:
    explicit EntryBox(QWidget* parent = nullptr);

    bool isHighlighted() const { return highlighted_; }

public slots:
    void setHighlighted(bool highlighted);

signals:
    // The person pressed Enter in the box.
    void textEntered(const QString& text);

protected:
    // What Enter does; by default it reports the text.
    virtual void commit();
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool highlighted_ = false;
    bool hadOwnPalette_ = false;
    QPalette ownPalette_;
};

} // namespace sorvane
