// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Working controls as a person does, in widget tests: where a slider's
// handle is, a drag of the handle along a horizontal slider, and typing a
// value into a box with Enter.

#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

namespace sorvane::test
{

inline QRect HandleOf(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.singleStep = slider->singleStep();
    option.pageStep = slider->pageStep();
    return slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle,
                                           slider);
}

// Takes the handle and drags it to x (beyond the ends to reach them); with
// `release` lets go there, else it stays held.
inline void Drag(QSlider* slider, int x, bool release = true)
{
    const QPoint from = HandleOf(slider).center();
    const QPoint to(x, from.y());
    QTest::mousePress(slider, Qt::LeftButton, {}, from);
    QTest::mouseMove(slider, QPoint((from.x() + x) / 2, from.y()));
    QTest::mouseMove(slider, to);
    if (release)
        QTest::mouseRelease(slider, Qt::LeftButton, {}, to);
}

// Gives the box the focus, replaces its text with the keys typed, and
// presses Enter.
inline void TypeAndEnter(QLineEdit* box, const QString& keys)
{
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, keys);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace sorvane::test
