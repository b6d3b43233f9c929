// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>

namespace sorvane
{

// A vertical level meter made of equal segments, one per step. The lower
// steps are green, the ones just below the top yellow and the top step red
// ("Clip"). A value v lights the lowest v segments.
class BarMeter : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int value READ value WRITE setValue)
    Q_PROPERTY(int steps READ steps WRITE setSteps)

public:
    enum class Zone { Green, Yellow, Red };
    Q_ENUM(Zone)

    static constexpr int kMaxSteps = 64;

    explicit BarMeter(QWidget* parent = nullptr);

    int value() const { return value_; }
    int steps() const { return steps_; }

    // 1..kMaxSteps; the value is limited to the new count.
    void setSteps(int steps);

    // The colour zone of segment 1..steps (1 is the lowest): the top one is
    // red, about a quarter of the rest below it yellow, the others green.
    static Zone ZoneOf(int segment, int steps);
    static QColor LitColor(Zone zone);

    // Where segment 1..steps is drawn at the current size, so that an owner
    // can line up scale marks with it; empty for a segment that does not
    // exist.
    QRectF segmentRect(int segment) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Limited to 0..steps.
    void setValue(int value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The pixels segments first..last cover; empty when there are none.
    QRect segmentsArea(int first, int last) const;
    // The whole meter with every segment lit or every segment dark.
    QPixmap render(bool lit) const;

    // What the two drawings depend on.
    struct Look {
        QSize size;
        qreal ratio = 0;
        bool enabled = false;
        QRgb shadow = 0;
        QRgb background = 0;
        int steps = 0;
        bool operator==(const Look&) const = default;
    };

    int steps_ = 8;
    int value_ = 0;
    Look look_;
    QPixmap lit_;
    QPixmap dark_;
};

} // namespace sorvane
