// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/EntryBox.h"

#include <QKeyEvent>

namespace sorvane
{

namespace
{
const QColor kHighlight(0, 255, 255); // aqua
} // namespace

EntryBox::EntryBox(QWidget* parent) : QLineEdit(parent) {}

void EntryBox::setHighlighted(bool highlighted)
{
    if (highlighted == highlighted_)
        return;
    highlighted_ = highlighted;
    if (highlighted_) {
        // Remember whether the owner gave the box a palette of its own; a box
        // without one must go back to following its parent afterwards.
        hadOwnPalette_ = testAttribute(Qt::WA_SetPalette);
        ownPalette_ = palette();
        QPalette lit = hadOwnPalette_ ? ownPalette_ : QPalette();
        for (const auto group : {QPalette::Active, QPalette::Inactive}) {
            lit.setColor(group, QPalette::Base, kHighlight);
            lit.setColor(group, QPalette::Text, Qt::black);
        }
        setPalette(lit);
    } else {
        setPalette(hadOwnPalette_ ? ownPalette_ : QPalette());
    }
}

void EntryBox::commit()
{
    emit textEntered(text());
}

void EntryBox::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!isReadOnly())
            commit();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

} // namespace sorvane
