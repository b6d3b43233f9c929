// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/NumericBox.h"

#include "widgets/NumericText.h"
#include "widgets/ValueLimits.h"

#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QValidator>
#include <algorithm>
#include <cmath>

namespace sorvane
{

namespace
{
// Keeps letters and symbols that can never be part of a number out of the
// box while still allowing half-typed numbers and the box's unit.
class NumberInputValidator : public QValidator
{
public:
    explicit NumberInputValidator(const NumericBox* box) : QValidator(nullptr), box_(box) {}

    State validate(QString& input, int&) const override
    {
        if (!CouldBecomeNumber(input, box_->unit()))
            return Invalid;
        return ParseNumber(input, box_->unit()) ? Acceptable : Intermediate;
    }

private:
    const NumericBox* box_;
};
} // namespace

NumericBox::NumericBox(QWidget* parent) : EntryBox(parent)
{
    auto* validator = new NumberInputValidator(this);
    validator->setParent(this);
    setValidator(validator);
    setAlignment(Qt::AlignCenter);
    showValue();
}

void NumericBox::setRange(double minimum, double maximum)
{
    if (!std::isfinite(minimum) || !std::isfinite(maximum) || minimum > maximum)
        return;
    min_ = minimum;
    max_ = maximum;
    value_ = RoundToDecimals(std::clamp(value_, min_, max_), decimals_);
    updateGeometry();
    showValue();
}

void NumericBox::setDecimals(int decimals)
{
    decimals_ = std::clamp(decimals, 0, 10);
    value_ = RoundToDecimals(value_, decimals_);
    updateGeometry();
    showValue();
}

void NumericBox::setUnit(const QString& unit)
{
    unit_ = unit;
    updateGeometry();
    showValue();
}

std::optional<double> NumericBox::interpret(const QString& text) const
{
    const auto typed = ParseNumber(text, unit_);
    if (!typed)
        return std::nullopt;
    // Rounding can step just past a limit that has more decimals than shown.
    return std::clamp(RoundToDecimals(std::clamp(*typed, min_, max_), decimals_), min_, max_);
}

void NumericBox::setValue(double value)
{
    const auto limited = LimitedValue(value, min_, max_);
    if (!limited)
        return;
    value_ = std::clamp(RoundToDecimals(*limited, decimals_), min_, max_);
    showValue();
}

void NumericBox::setUnitSpaced(bool spaced)
{
    unitSpaced_ = spaced;
    updateGeometry();
    showValue();
}

QString NumericBox::formatted(double value) const
{
    return FormatNumber(value, decimals_, unit_, unitSpaced_);
}

void NumericBox::showValue()
{
    setText(formatted(value_));
}

void NumericBox::commit()
{
    const auto entered = interpret(text());
    if (!entered) {
        showValue();
        return;
    }
    value_ = *entered;
    showValue();
    selectAll();
    emit valueEntered(value_);
}

void NumericBox::keyPressEvent(QKeyEvent* event)
{
    // Escape first drops what was typed; only an untouched box lets it
    // through (to close a dialog).
    if (event->key() == Qt::Key_Escape && text() != formatted(value_)) {
        showValue();
        event->accept();
        return;
    }
    EntryBox::keyPressEvent(event);
}

void NumericBox::focusOutEvent(QFocusEvent* event)
{
    // Leaving the box without Enter drops what was typed.
    if (event->reason() != Qt::PopupFocusReason)
        showValue();
    EntryBox::focusOutEvent(event);
}

QSize NumericBox::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int widest = std::max(metrics.horizontalAdvance(formatted(min_)),
                                metrics.horizontalAdvance(formatted(max_)));
    const QMargins margins = textMargins();
    // Room for one more digit keeps a half-typed entry from scrolling.
    const int contentWidth =
        widest + metrics.horizontalAdvance(QLatin1Char('0')) + margins.left() + margins.right() + 4;
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QSize base = QLineEdit::sizeHint();
    const QSize fitted = style()->sizeFromContents(QStyle::CT_LineEdit, &option,
                                                   QSize(contentWidth, metrics.height()), this);
    return {fitted.width(), base.height()};
}

QSize NumericBox::minimumSizeHint() const
{
    return {std::min(sizeHint().width(), QLineEdit::minimumSizeHint().width() * 2),
            QLineEdit::minimumSizeHint().height()};
}

} // namespace sorvane
