// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

namespace sorvane
{

// A pair of small arrow buttons stacked one above the other, as beside a
// spin box, for stepping through a list shown elsewhere. A click on the upper
// arrow reports upClicked(), on the lower one downClicked(); with the focus
// the Up and Down keys do the same. It is as tall as a one-line text box, so
// it sits flush beside one.
class SpinButton : public QWidget
{
    Q_OBJECT

public:
    explicit SpinButton(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void upClicked();
    void downClicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    enum class Arrow { None, Up, Down };

    QRect arrowRect(Arrow arrow) const;
    Arrow arrowAt(const QPoint& position) const;
    void step(Arrow arrow);

    Arrow pressed_ = Arrow::None; // held down by the mouse
    bool pressedUnderMouse_ = false;
};

} // namespace sorvane
