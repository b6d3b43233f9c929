// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QPointer>
#include <QSlider>
#include <QWidget>
#include <functional>

namespace sorvane
{

// The labelled scale beside a slider: one text at each of the slider's tick
// marks ("+6 dB", "0 dB", "-6 dB" ...), level with the tick, so that a fader
// reads like a mixing desk's. It sits beside the slider in a layout and
// follows it: the positions come from the slider's style each time it paints.
// Only a picture: it takes no focus and no input.
class SliderScale : public QWidget
{
    Q_OBJECT

public:
    // The text shown for a slider value.
    using Labeller = std::function<QString(int value)>;

    SliderScale(QSlider* slider, Labeller labeller, QWidget* parent = nullptr);

    struct Mark {
        int value;
        QString text;
        int y; // centre of the text, in this widget's coordinates (vertical sliders)
    };
    // One mark per tick of the slider, from its minimum up.
    QList<Mark> marks() const;
    // Where the slider's handle centre is at a value, in this widget's coordinates.
    int positionOf(int value) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QSlider> slider_;
    // Only compared with the filter's objects: the slider sends events while
    // it is destroyed, when it is no longer a QSlider to look at.
    const QObject* watched_ = nullptr;
    Labeller labeller_;
};

} // namespace sorvane
