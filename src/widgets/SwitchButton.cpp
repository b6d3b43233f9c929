// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/SwitchButton.h"

#include "widgets/ColorMix.h"

#include <QEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>

namespace sorvane
{

namespace
{
// Pixels between the lamp and the text; sizeHint() and paintEvent() both use it, so both must keep
// the same value.
constexpr int kIndicatorGap = 6;
} // namespace

SwitchButton::SwitchButton(QWidget* parent) : QAbstractButton(parent)
{
    setCheckable(true);
    // A new button is unchecked, so this sets the description to "Off"; the text is left alone
    // because followsState_ is still false here.
    showState();
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

SwitchButton::SwitchButton(const QString& text, QWidget* parent) : SwitchButton(parent)
{
    setText(text);
}

void SwitchButton::setIndicatorColor(const QColor& color)
{
    // An equal colour returns early, so no repaint is scheduled.
    if (!color.isValid() || color == indicatorColor_)
        return;
    indicatorColor_ = color;
    update();
}

void SwitchButton::setStateTexts(const QString& onText, const QString& offText)
{
    onText_ = onText;
    offText_ = offText;
    // Once set, every later state change replaces the text with one of these two; nothing in this
    // class turns it off again.
    followsState_ = true;
    showState();
    // sizeHint() now measures both state texts, so the layout must ask for the size again.
    updateGeometry();
}

void SwitchButton::checkStateSet()
{
    // The base call runs first so that isChecked() already reports the new state when showState()
    // reads it.
    QAbstractButton::checkStateSet();
    showState();
}

void SwitchButton::nextCheckState()
{
    // As in checkStateSet(): the base toggles first, then showState() reads the new state.
    QAbstractButton::nextCheckState();
    showState();
}

void SwitchButton::changeEvent(QEvent* event)
{
    // Runs tr() again for the accessible description; the stored on and off texts are kept as they
    // were given.
    if (event->type() == QEvent::LanguageChange)
        showState();
    QAbstractButton::changeEvent(event);
}

void SwitchButton::showState()
{
    if (followsState_)
        setText(isChecked() ? onText_ : offText_);
    setAccessibleDescription(isChecked() ? tr("On") : tr("Off"));
}

int SwitchButton::indicatorDiameter() const
{
    // Two thirds of the font height, at least 6: a height of 15 gives 10, and a height of 8 gives
    // 5, which is raised to 6.
    return std::max(6, fontMetrics().height() * 2 / 3);
}

QSize SwitchButton::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    // As wide as its widest text, so that it keeps its size as it toggles.
    int widest = metrics.horizontalAdvance(text());
    if (followsState_)
        widest = std::max(
            {widest, metrics.horizontalAdvance(onText_), metrics.horizontalAdvance(offText_)});
    // The gap counts only when there is text: a widest text of 40 gives 46, and no text gives 0,
    // so the button just fits the lamp.
    const int textWidth = widest == 0 ? 0 : kIndicatorGap + widest;
    const QSize contents(indicatorDiameter() + textWidth + 4,
                         std::max(metrics.height(), indicatorDiameter()));
    QStyleOptionButton option;
    option.initFrom(this);
    // The style adds its own bevel and margins around the contents, as for a push button.
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
}

QSize SwitchButton::minimumSizeHint() const
{
    // The minimum equals the hint, so a layout cannot shrink the switch below its widest text.
    return sizeHint();
}

void SwitchButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    const bool on = isChecked();
    // A checked switch is drawn sunken, like one held down, so that on and off differ even without
    // the lamp.
    option.state |= (isDown() || on) ? QStyle::State_Sunken : QStyle::State_Raised;
    if (on)
        option.state |= QStyle::State_On;
    // No default-button frame, flat look or menu arrow is drawn.
    option.features = QStyleOptionButton::None;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);

    const QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    const QFontMetrics metrics = fontMetrics();
    const int diameter = indicatorDiameter();
    const int textWidth = text().isEmpty() ? 0 : kIndicatorGap + metrics.horizontalAdvance(text());
    // The lamp and text are centred as one group: with contents 80 wide, a diameter of 10 and a
    // text width of 46, the group is 56 and starts 12 in.
    const int groupWidth = std::min(contents.width(), diameter + textWidth);
    const int left = contents.left() + std::max(0, (contents.width() - groupWidth) / 2);
    // Pressed-in buttons show their content shifted, like the style's own.
    const int shift =
        (isDown() || on) ? style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this) : 0;
    // The half-pixel offset and the one-pixel smaller size keep the one-pixel outline on pixel
    // centres.
    const QRectF lamp(left + 0.5, contents.center().y() - diameter / 2.0 + shift + 0.5,
                      diameter - 1, diameter - 1);

    painter.setRenderHint(QPainter::Antialiasing);
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;
    const QColor buttonColor = palette().color(group, QPalette::Button);
    QColor glow = indicatorColor_;
    // Off: halfway towards the button colour, then darker(200), so the lamp looks unlit. A
    // disabled switch that is on is dimmed less, with darker(160).
    if (!on)
        glow = MixColors(glow, buttonColor, 0.5).darker(200); // an unlit bulb
    else if (!isEnabled())
        glow = glow.darker(160);
    // The bright centre of the gradient sits up and to the left of the lamp's centre, and the
    // gradient's radius is 0.7 of the diameter.
    QRadialGradient dome(lamp.center() - QPointF(diameter * 0.15, diameter * 0.2), diameter * 0.7);
    dome.setColorAt(0.0, glow.lighter(on ? 175 : 130));
    dome.setColorAt(0.45, glow);
    dome.setColorAt(1.0, glow.darker(115));
    painter.setPen(QPen(palette().color(group, QPalette::Shadow), 1.0));
    painter.setBrush(dome);
    painter.drawEllipse(lamp);

    if (!text().isEmpty()) {
        // The text runs from just past the lamp and gap to the contents' right edge; the +1 is
        // there because QRect's right() is inclusive.
        const QRect textArea(left + diameter + kIndicatorGap, contents.top() + shift,
                             contents.right() - (left + diameter + kIndicatorGap) + 1,
                             contents.height());
        style()->drawItemText(&painter, textArea, Qt::AlignLeft | Qt::AlignVCenter, palette(),
                              isEnabled(), text(), QPalette::ButtonText);
    }

    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &option, this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}

} // namespace sorvane
