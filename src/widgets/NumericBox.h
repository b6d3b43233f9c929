// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/EntryBox.h"

#include <optional>

namespace sorvane
{

// A number box with limits, a fixed count of decimals and a unit after the
// number ("-12.5 dB"). Only a value the person types and commits with Enter
// is reported, through valueEntered(), so that owners can tell typing apart
// from their own setValue() calls. A typed value beyond the limits is taken
// as the nearest limit; text that is no number is dropped and the box shows
// its value again. Enter is consumed, so it never triggers a dialog's default
// button.
class NumericBox : public EntryBox
{
    Q_OBJECT
    Q_PROPERTY(double value READ value WRITE setValue)
    Q_PROPERTY(double minimum READ minimum)
    Q_PROPERTY(double maximum READ maximum)
    Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
    Q_PROPERTY(QString unit READ unit WRITE setUnit)

public:
    explicit NumericBox(QWidget* parent = nullptr);

    double value() const { return value_; }
    double minimum() const { return min_; }
    double maximum() const { return max_; }
    int decimals() const { return decimals_; }
    QString unit() const { return unit_; }

    // Ignored unless both are finite and minimum <= maximum; the value is
    // limited to the new range.
    void setRange(double minimum, double maximum);
    // 0..10.
    void setDecimals(int decimals);
    void setUnit(const QString& unit);
    // Whether a space stands between the number and the unit (the default).
    void setUnitSpaced(bool spaced);

    // What a committed text would give: the number limited to the range and
    // rounded to the decimals, or nothing for text that is no number.
    std::optional<double> interpret(const QString& text) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Limited to the range and rounded to the decimals; NaN and infinity are
    // ignored. Never emits valueEntered().
    void setValue(double value);

signals:
    // The person typed a value and pressed Enter; already limited and rounded.
    void valueEntered(double value);

protected:
    void commit() override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void showValue();
    QString formatted(double value) const;

    double min_ = 0.0;
    double max_ = 99.0;
    int decimals_ = 0;
    QString unit_;
    bool unitSpaced_ = true;
    double value_ = 0.0;
};

} // namespace sorvane
