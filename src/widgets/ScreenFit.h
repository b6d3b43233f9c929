// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Keeps windows on the screen: at a large scale factor a window laid out for
// a big screen must still show its title bar and menus, and as much of itself
// as the screen holds.

#include <QObject>
#include <QRect>

class QWidget;

namespace sorvane
{

// The frame moved (and shrunk where it is larger) to lie within `available`;
// a frame that cannot fit keeps its top-left corner on the screen.
QRect FitFrame(const QRect& frame, const QRect& available);

// Moves and, where its size allows, shrinks a window into the available
// geometry of its screen.
void FitIntoScreen(QWidget* window);

// Installed on the application: fits every window as it is shown.
class ScreenFit : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace sorvane
