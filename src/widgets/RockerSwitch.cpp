// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/RockerSwitch.h"

#include "widgets/ColorMix.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace sorvane
{

namespace
{
// The pivot's offset from the middle of the face. PivotFraction turns it into 0.42 for a checked
// switch and 0.58 for an unchecked one, so the half that is pressed in always gets 42% of the face
// height.
constexpr double kTilt = 0.08; // how far the pivot line moves off centre
// The colour of the "I" mark, used only while the switch is on and enabled.
const QColor kLitMark(60, 220, 80);
} // namespace

RockerSwitch::RockerSwitch(QWidget* parent) : QAbstractButton(parent)
{
    // Being checkable lets QAbstractButton flip the checked state on each click or space press and
    // emit toggled(). The overrides below only add the description.
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Set the accessible description at once, so it is right before the state first changes.
    showState();
}

void RockerSwitch::checkStateSet()
{
    // Let the base class finish the state change first, so that isChecked() in showState() already
    // returns the new value.
    QAbstractButton::checkStateSet();
    showState();
}

void RockerSwitch::nextCheckState()
{
    // A click flips the checked state in the base class. The description then follows it.
    QAbstractButton::nextCheckState();
    showState();
}

void RockerSwitch::changeEvent(QEvent* event)
{
    // The description comes from tr(), so it has to be set again when the language changes.
    if (event->type() == QEvent::LanguageChange)
        showState();
    QAbstractButton::changeEvent(event);
}

void RockerSwitch::showState()
{
    setAccessibleDescription(isChecked() ? tr("On") : tr("Off"));
}

double RockerSwitch::PivotFraction(bool checked)
{
    return checked ? 0.5 - kTilt : 0.5 + kTilt;
}

QSize RockerSwitch::sizeHint() const
{
    return {30, 50};
}

QSize RockerSwitch::minimumSizeHint() const
{
    return {16, 26};
}

void RockerSwitch::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A disabled switch takes every colour from the Disabled group, so it greys out as a whole.
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Normal : QPalette::Disabled;
    const QColor button = palette().color(group, QPalette::Button);
    const QColor text = palette().color(group, QPalette::ButtonText);
    const QColor shadow = palette().color(group, QPalette::Shadow);

    // Housing: a dark bezel the rocker sits in.
    const QRectF housing = QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5);
    // The housing is 3 px smaller than the widget, so a widget narrower or shorter than 7 px
    // paints nothing.
    if (housing.width() < 4 || housing.height() < 4)
        return;
    const QColor bezel = MixColors(button, QColor(Qt::black), 0.35);
    painter.setPen(QPen(shadow, 1.0));
    painter.setBrush(bezel);
    painter.drawRoundedRect(housing, 3, 3);

    // Example at the 30 x 50 size hint: the housing is 27 px wide, so the inset is 27 × 0.12 =
    // 3.24 px.
    const double inset = std::max(2.0, housing.width() * 0.12);
    const QRectF face = housing.adjusted(inset, inset, -inset, -inset);
    const bool on = isChecked();
    // While the mouse holds the switch, the other side is drawn pressed, before the click has
    // changed the state.
    const bool pressedTop = isDown() ? !on : on; // a held button previews the other side
    // Example at 30 x 50 with the switch on: the face is 20.52 x 40.52 px, and the pivot lies
    // 40.52 × 0.42 ≈ 17 px below its top.
    const double pivotY = face.top() + face.height() * PivotFraction(pressedTop);
    const QRectF top(face.left(), face.top(), face.width(), pivotY - face.top());
    const QRectF bottom(face.left(), pivotY, face.width(), face.bottom() - pivotY);
    const QRectF& pressed = pressedTop ? top : bottom;
    const QRectF& raised = pressedTop ? bottom : top;

    // The pressed half leans into the housing: dark, darkest at its far end.
    QLinearGradient pressedShade(pressed.topLeft(), pressed.bottomLeft());
    const QColor pressedColor = MixColors(button, QColor(Qt::black), 0.62);
    // The end of the pressed half that lies away from the pivot gets the darker stop. That is the
    // top edge when the upper half is pressed.
    pressedShade.setColorAt(pressedTop ? 0.0 : 1.0, pressedColor.darker(135));
    pressedShade.setColorAt(pressedTop ? 1.0 : 0.0, pressedColor);
    painter.setPen(Qt::NoPen);
    painter.setBrush(pressedShade);
    // The pressed half is narrowed by 6% on each side, so it looks sunk between the housing walls.
    painter.drawRect(pressed.adjusted(pressed.width() * 0.06, 0, -pressed.width() * 0.06, 0));

    // The raised half faces the viewer: lit, brightest near the pivot.
    QLinearGradient raisedShade(raised.topLeft(), raised.bottomLeft());
    // The raised half is lightest at its end beside the pivot and darker at its far end.
    raisedShade.setColorAt(pressedTop ? 0.0 : 1.0, button.lighter(125));
    raisedShade.setColorAt(pressedTop ? 1.0 : 0.0, button.darker(108));
    painter.setBrush(raisedShade);
    painter.setPen(QPen(shadow, 0.8));
    painter.drawRoundedRect(raised, 1.5, 1.5);

    // The shadow the raised half throws across the pivot.
    const double shadowDepth = std::max(1.5, face.height() * 0.05);
    // The cast shadow lies on the pressed side of the pivot line. It is at least 1.5 px deep.
    const QRectF castShadow =
        pressedTop ? QRectF(face.left(), pivotY - shadowDepth, face.width(), shadowDepth)
                   : QRectF(face.left(), pivotY, face.width(), shadowDepth);
    QColor shadowColor = shadow;
    shadowColor.setAlphaF(0.55f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(shadowColor);
    painter.drawRect(castShadow);

    // Marks: "I" above, "O" below; the mark of the side that is down when the
    // switch is on glows.
    const double markSize = std::min(face.width() * 0.45, face.height() * 0.18);
    const double markPen = std::max(1.2, markSize * 0.2);
    const QPointF onMark(top.center().x(), top.center().y());
    const QPointF offMark(bottom.center().x(), bottom.center().y());
    painter.setBrush(Qt::NoBrush);
    const QColor dimMark = MixColors(text, pressedColor, 0.55);
    // The "I" turns green when the switch is on and enabled. Otherwise it is dimmed while its half
    // is pressed in, and drawn in the text colour when its half is raised.
    painter.setPen(QPen(on && isEnabled() ? kLitMark : (pressedTop ? dimMark : text), markPen,
                        Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(onMark - QPointF(0, markSize / 2), onMark + QPointF(0, markSize / 2));
    // The "O" is dimmed while the lower half is pressed in. Its ellipse is narrower than it is
    // tall.
    painter.setPen(QPen(pressedTop ? text : dimMark, markPen));
    painter.drawEllipse(offMark, markSize / 2.4, markSize / 2);

    if (hasFocus()) {
        painter.setPen(QPen(palette().color(group, QPalette::Highlight), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The focus ring sits 0.75 px inside the widget, so the whole 1.5 px pen stays within the
        // widget's bounds.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 3, 3);
    }
}

} // namespace sorvane
