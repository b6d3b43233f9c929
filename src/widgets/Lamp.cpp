// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/Lamp.h"

#include "widgets/ColorMix.h"

#include <QPainter>
#include <QRadialGradient>
#include <algorithm>

namespace sorvane
{

namespace
{
constexpr int kLampDiameter = 18;
constexpr int kTextGap = 2;

// Black or white, whichever reads better on the given colour.
QColor TextColorOn(const QColor& fill)
{
    // Luma in 0..1 with the Rec. 601 weights; pure yellow (1, 1, 0) gives 0.886 and gets black
    // text, while pure blue gives 0.114 and gets white.
    const double luminance = 0.299 * fill.redF() + 0.587 * fill.greenF() + 0.114 * fill.blueF();
    return luminance > 0.55 ? QColor(Qt::black) : QColor(Qt::white);
}
} // namespace

Lamp::Lamp(QWidget* parent) : QWidget(parent)
{
    // The lamp keeps its sizeHint() size, so a layout never stretches the circle.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void Lamp::setOn(bool on)
{
    if (on == on_)
        return;
    on_ = on;
    update();
    // Emitted after the repaint is scheduled, and only past the guard above, so setting the same
    // state twice emits nothing.
    emit toggled(on_);
}

void Lamp::setOnColor(const QColor& color)
{
    if (!color.isValid() || color == onColor_)
        return;
    onColor_ = color;
    update();
}

void Lamp::setText(const QString& text)
{
    if (text == text_)
        return;
    text_ = text;
    // The text can change sizeHint(), so the layout has to ask again.
    updateGeometry();
    update();
}

void Lamp::setTextPlace(TextPlace place)
{
    if (place == textPlace_)
        return;
    textPlace_ = place;
    updateGeometry();
    update();
}

QColor Lamp::OffColor(const QColor& onColor, const QColor& background)
{
    // A dark, slightly tinted glass: mostly black with a hint of the lit
    // colour, lifted a little on dark backgrounds so the lamp stays visible.
    const QColor dark = MixColors(onColor, QColor(Qt::black), 0.28);
    // With the default on colour (0, 200, 0), dark is about (0, 56, 0); mixed 0.8 towards a white
    // background, that gives about (51, 96, 51).
    return MixColors(dark, background, 0.8);
}

int Lamp::textHeight() const
{
    // Text inside the dome takes no extra height; only text below it adds a line plus the gap.
    if (text_.isEmpty() || textPlace_ != TextPlace::Below)
        return 0;
    return fontMetrics().height() + kTextGap;
}

QSize Lamp::sizeHint() const
{
    int diameter = kLampDiameter;
    int width = diameter;
    if (!text_.isEmpty()) {
        const int textWidth = fontMetrics().horizontalAdvance(text_);
        // Text inside grows the circle to the text width plus 6; text below leaves it at 18 and
        // only widens the widget. For a 30-pixel text, Inside gives 36 by 36 and Below gives 32
        // wide by 18 plus a text line.
        if (textPlace_ == TextPlace::Inside)
            diameter = std::max(diameter, textWidth + 6);
        width = std::max(diameter, textWidth + 2);
    }
    return {width, diameter + textHeight()};
}

QSize Lamp::minimumSizeHint() const
{
    return {8, 8 + textHeight()};
}

void Lamp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);

    const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;
    const QColor background = palette().color(group, QPalette::Window);
    const QColor outline = palette().color(group, QPalette::Shadow);

    const int textSpace = textHeight();
    // The smaller of the width and the height left above the text, less one pixel so the outline
    // is not cut, and never under 4: an 18 by 18 lamp without text gets 17.
    const int diameter = std::max(4, std::min(width(), height() - textSpace) - 1);
    const QRectF lamp((width() - diameter) / 2.0, 0.5, diameter, diameter);

    QColor fill = on_ ? onColor_ : OffColor(onColor_, background);
    // A disabled lamp is pulled halfway to the background, whether it is on or off.
    if (!isEnabled())
        fill = MixColors(fill, background, 0.5);

    // A glassy dome: lighter towards the upper left.
    QRadialGradient glass(lamp.center() - QPointF(diameter * 0.18, diameter * 0.22),
                          diameter * 0.7);
    glass.setColorAt(0.0, on_ ? fill.lighter(170) : fill.lighter(150));
    glass.setColorAt(1.0, on_ ? fill : fill.darker(115));
    painter.setPen(QPen(outline, 1.0));
    painter.setBrush(glass);
    painter.drawEllipse(lamp);

    if (text_.isEmpty())
        return;
    painter.setFont(font());
    if (textPlace_ == TextPlace::Inside) {
        // Contrast is judged against the fill actually painted, including the dimming for a
        // disabled lamp.
        painter.setPen(TextColorOn(fill));
        painter.drawText(lamp, Qt::AlignCenter, text_);
    } else {
        painter.setPen(palette().color(group, QPalette::WindowText));
        // Starts a gap below the circle and spans the full widget width, so centring follows the
        // widget rather than the circle.
        const QRectF textArea(0, lamp.bottom() + kTextGap, width(), fontMetrics().height());
        painter.drawText(textArea, Qt::AlignHCenter | Qt::AlignTop, text_);
    }
}

} // namespace sorvane
