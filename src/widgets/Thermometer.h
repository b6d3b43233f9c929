// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QWidget>

namespace sorvane
{

// A vertical thermometer: a bulb, a glass tube with a red column that rises
// with the value, and a scale with numbered ticks beside the tube. The lowest
// value of the range leaves the column empty.
class Thermometer : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(double minimum READ minimum)
    Q_PROPERTY(double maximum READ maximum)

public:
    explicit Thermometer(QWidget* parent = nullptr);

    double value() const { return value_; }
    double minimum() const { return min_; }
    double maximum() const { return max_; }

    // Ignored unless both are finite and minimum < maximum; the value is
    // limited to the new range.
    void setRange(double minimum, double maximum);

    // How far the column is filled, 0 (empty) .. 1 (full).
    double fillFraction() const;

    // Scale values: numbered ticks, and the unnumbered ones between them.
    QList<double> majorTicks() const;
    QList<double> minorTicks() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Limited to the range; NaN and infinity are ignored.
    void setValue(double value);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Where the parts are drawn at the current size.
    struct Layout {
        QRectF bulb;
        double halfText = 0;
        double scaleTop = 0;    // the scale's maximum
        double scaleBottom = 0; // its minimum, just above the bulb
        bool fits() const;      // room enough for a scale
        double yOf(double value, double minimum, double maximum) const;
    };
    Layout layout() const;
    // The pixels that change when the column moves from one value to another.
    QRect columnArea(double from, double to) const;

    double majorStep() const;
    int labelWidth() const;

    double min_ = 0.0;
    double max_ = 140.0;
    double value_ = 0.0;
};

} // namespace sorvane
