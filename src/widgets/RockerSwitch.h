// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>

namespace sorvane
{

// An on/off rocker switch, drawn upright with "I" on the upper half and "O"
// on the lower half; the half that is pressed in sits visibly lower and in
// shadow. A click or the space bar rocks it over and emits toggled().
// Screen readers hear its state as its description: "On" or "Off"; the
// owner gives it a name.
class RockerSwitch : public QAbstractButton
{
    Q_OBJECT

public:
    explicit RockerSwitch(QWidget* parent = nullptr);

    // Where the rocker tips, as a fraction of the face from the top: the
    // pressed half is shorter because it leans away from the viewer.
    static double PivotFraction(bool checked);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // setChecked() and clicks, signals blocked or not.
    void checkStateSet() override;
    void nextCheckState() override;
    void changeEvent(QEvent* event) override;

private:
    void showState();
};

} // namespace sorvane
