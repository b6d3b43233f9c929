// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/ToolIcons.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <cmath>

namespace sorvane
{

namespace
{
// Every icon is drawn on a 24 x 24 grid and scaled; outlines are 1.5 grid
// units wide (1 pixel at 16, 1.5 pixels at 24).
constexpr double kGrid = 24.0;
constexpr double kLine = 1.5;

// Fixed colours: only the outlines and interiors, through Colours, follow the palette.
const QColor kTitleBlue(52, 132, 228);
const QColor kFolderBack(214, 160, 44);
const QColor kFolderFront(246, 200, 84);
const QColor kDiskBlue(48, 104, 196);
const QColor kShutter(196, 204, 214);
const QColor kBoardGreen(38, 140, 82);
const QColor kChip(34, 34, 40);
const QColor kContact(222, 178, 62);
const QColor kDoor(170, 116, 62);
const QColor kGo(46, 170, 80);
const QColor kStop(218, 58, 48);

struct Colours {
    QColor ink;   // outlines
    QColor paper; // window interiors and labels
};

// Fills the interior first, then the title bar clipped to the rounded outline so its top corners
// are round, then strokes the outline over both. The title bar is 30% of the height, at most 4:
// 2.7 for a height of 9, and 4 for 14.5.
void DrawWindow(QPainter& p, const QRectF& frame, const Colours& c)
{
    const double radius = 1.5;
    const double titleHeight = std::min(4.0, frame.height() * 0.3);
    QPainterPath outline;
    outline.addRoundedRect(frame, radius, radius);
    p.setPen(Qt::NoPen);
    p.setBrush(c.paper);
    p.drawPath(outline);
    p.save();
    p.setClipPath(outline);
    p.fillRect(QRectF(frame.left(), frame.top(), frame.width(), titleHeight), kTitleBlue);
    p.restore();
    p.setPen(QPen(c.ink, kLine));
    p.setBrush(Qt::NoBrush);
    p.drawPath(outline);
}

// A round badge at the lower right with a white sign drawn by sign().
template <typename Sign>
void DrawBadge(QPainter& p, const QPointF& centre, const QColor& fill, const Colours& c, Sign sign)
{
    const double radius = 5.6;
    // The pen width is 1.2 grid units.
    p.setPen(QPen(c.paper, 1.2)); // a thin gap lifts the badge off the window
    p.setBrush(fill);
    p.drawEllipse(centre, radius, radius);
    p.setPen(QPen(Qt::white, 1.9, Qt::SolidLine, Qt::RoundCap));
    sign(centre);
}

void DrawNewGroup(QPainter& p, const Colours& c)
{
    // The badge is drawn after the window and covers its lower-right corner.
    DrawWindow(p, QRectF(1.75, 2.75, 16.5, 14.5), c);
    DrawBadge(p, QPointF(17.5, 17.5), kGo, c, [&](QPointF m) {
        p.drawLine(m - QPointF(3, 0), m + QPointF(3, 0));
        p.drawLine(m - QPointF(0, 3), m + QPointF(0, 3));
    });
}

void DrawCloseWindow(QPainter& p, const Colours& c)
{
    DrawWindow(p, QRectF(1.75, 2.75, 16.5, 14.5), c);
    DrawBadge(p, QPointF(17.5, 17.5), kStop, c, [&](QPointF m) {
        p.drawLine(m - QPointF(2.3, 2.3), m + QPointF(2.3, 2.3));
        p.drawLine(m + QPointF(-2.3, 2.3), m + QPointF(2.3, -2.3));
    });
}

void DrawOpen(QPainter& p, const Colours& c)
{
    // An open path: the brush fills it as if it were closed, but the outline is stroked only along
    // the back and the tab.
    QPainterPath back;
    back.moveTo(2.25, 19.5);
    back.lineTo(2.25, 5.0);
    back.lineTo(8.5, 5.0);
    back.lineTo(10.5, 7.0);
    back.lineTo(18.5, 7.0);
    back.lineTo(18.5, 10.0);
    QPainterPath front;
    front.moveTo(2.25, 19.5);
    front.lineTo(5.75, 10.5);
    front.lineTo(22.25, 10.5);
    front.lineTo(18.5, 19.5);
    front.closeSubpath();
    // The front is drawn after the back, so it covers the back's lower part.
    p.setPen(QPen(c.ink, kLine, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kFolderBack);
    p.drawPath(back);
    p.setBrush(kFolderFront);
    p.drawPath(front);
}

void DrawSave(QPainter& p, const Colours& c)
{
    QPainterPath disk;
    disk.moveTo(3.25, 4.5);
    disk.quadTo(3.25, 3.25, 4.5, 3.25);
    disk.lineTo(17.5, 3.25);
    disk.lineTo(20.75, 6.5);
    disk.lineTo(20.75, 19.5);
    disk.quadTo(20.75, 20.75, 19.5, 20.75);
    disk.lineTo(4.5, 20.75);
    disk.quadTo(3.25, 20.75, 3.25, 19.5);
    disk.closeSubpath();
    p.setPen(QPen(c.ink, kLine, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(kDiskBlue);
    p.drawPath(disk);

    // The shutter, then the slot in it, drawn with no outline.
    p.setPen(QPen(c.ink, 1.0));
    p.setBrush(kShutter);
    p.drawRect(QRectF(7.0, 3.25, 9.0, 6.0));
    p.setBrush(kDiskBlue.darker(130));
    p.setPen(Qt::NoPen);
    p.drawRect(QRectF(12.5, 4.5, 2.0, 3.5));

    p.setPen(QPen(c.ink, 1.0));
    // The label at the bottom, with two lines of the disk's colour.
    p.setBrush(c.paper);
    p.drawRect(QRectF(6.0, 12.5, 12.0, 8.25));
    p.setPen(QPen(kDiskBlue, 1.0));
    p.drawLine(QPointF(8.0, 15.0), QPointF(16.0, 15.0));
    p.drawLine(QPointF(8.0, 17.75), QPointF(16.0, 17.75));
}

void DrawMemory(QPainter& p, const Colours& c)
{
    // Gold contacts first, so the board's edge covers their tops.
    p.setPen(Qt::NoPen);
    p.setBrush(kContact);
    // x takes the values 3, 5.25, ..., 18.75; the 12.0 step falls in the notch and is skipped,
    // leaving 7 contacts.
    for (double x = 3.0; x < 21.0; x += 2.25) {
        if (x > 10.5 && x < 12.5)
            continue; // the key notch
        p.drawRect(QRectF(x, 16.0, 1.4, 3.75));
    }
    QPainterPath board;
    board.moveTo(1.75, 6.25);
    board.lineTo(22.25, 6.25);
    board.lineTo(22.25, 16.75);
    // A small notch cut upward into the board's bottom edge, above the gap left in the contacts.
    board.lineTo(12.75, 16.75);
    board.lineTo(12.75, 15.25);
    board.lineTo(11.25, 15.25);
    board.lineTo(11.25, 16.75);
    board.lineTo(1.75, 16.75);
    board.closeSubpath();
    // Miter joins keep the notch's corners square.
    p.setPen(QPen(c.ink, kLine, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(kBoardGreen);
    p.drawPath(board);

    p.setPen(Qt::NoPen);
    p.setBrush(kChip);
    for (const double x : {3.75, 9.75, 15.75})
        p.drawRoundedRect(QRectF(x, 8.25, 4.5, 5.0), 0.6, 0.6);
}

void DrawAbout(QPainter& p, const Colours& c)
{
    p.setPen(QPen(c.ink, kLine));
    p.setBrush(kTitleBlue);
    p.drawEllipse(QPointF(12, 12), 9.25, 9.25);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    // The dot and the stem of an "i".
    p.drawEllipse(QPointF(12, 7.4), 1.55, 1.55);
    p.drawRoundedRect(QRectF(10.6, 10.25, 2.8, 7.75), 0.8, 0.8);
}

void DrawExit(QPainter& p, const Colours& c)
{
    // The door frame, the door standing open into the room, then the arrow.
    p.setPen(QPen(c.ink, kLine, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(c.paper);
    p.drawRect(QRectF(3.25, 2.75, 11.5, 18.5));
    QPainterPath door;
    door.moveTo(3.25, 2.75);
    door.lineTo(9.75, 5.0);
    // The door's lower corner reaches below the frame's bottom edge at 21.25, so the door looks
    // swung open.
    door.lineTo(9.75, 23.0 - 0.75);
    door.lineTo(3.25, 21.25);
    door.closeSubpath();
    p.setBrush(kDoor);
    p.drawPath(door);
    p.setPen(Qt::NoPen);
    p.setBrush(c.ink);
    p.drawEllipse(QPointF(8.25, 13.0), 0.9, 0.9);

    // An arrow pointing right, out through the doorway.
    p.setPen(QPen(kStop, 2.25, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawLine(QPointF(12.0, 12.0), QPointF(21.0, 12.0));
    p.drawLine(QPointF(17.5, 8.5), QPointF(21.0, 12.0));
    p.drawLine(QPointF(17.5, 15.5), QPointF(21.0, 12.0));
}

void DrawCascade(QPainter& p, const Colours& c)
{
    // Each window is offset down and to the right; later ones are drawn over earlier ones.
    DrawWindow(p, QRectF(1.75, 1.75, 13.0, 11.0), c);
    DrawWindow(p, QRectF(5.5, 5.75, 13.0, 11.0), c);
    DrawWindow(p, QRectF(9.25, 9.75, 13.0, 11.0), c);
}

void DrawTileHorizontal(QPainter& p, const Colours& c)
{
    DrawWindow(p, QRectF(2.25, 2.25, 19.5, 9.0), c);
    DrawWindow(p, QRectF(2.25, 12.75, 19.5, 9.0), c);
}

void DrawTileVertical(QPainter& p, const Colours& c)
{
    DrawWindow(p, QRectF(2.25, 2.25, 9.0, 19.5), c);
    DrawWindow(p, QRectF(12.75, 2.25, 9.0, 19.5), c);
}

void DrawIcon(QPainter& p, ToolIconKind kind, const Colours& c)
{
    // The switch has no default, so a value outside the listed kinds draws nothing and leaves the
    // pixmap transparent.
    switch (kind) {
    case ToolIconKind::NewGroup:
        return DrawNewGroup(p, c);
    case ToolIconKind::Open:
        return DrawOpen(p, c);
    case ToolIconKind::Save:
        return DrawSave(p, c);
    case ToolIconKind::Memory:
        return DrawMemory(p, c);
    case ToolIconKind::About:
        return DrawAbout(p, c);
    case ToolIconKind::Exit:
        return DrawExit(p, c);
    case ToolIconKind::CloseWindow:
        return DrawCloseWindow(p, c);
    case ToolIconKind::Cascade:
        return DrawCascade(p, c);
    case ToolIconKind::TileHorizontal:
        return DrawTileHorizontal(p, c);
    case ToolIconKind::TileVertical:
        return DrawTileVertical(p, c);
    }
}
} // namespace

QPixmap ToolIconPixmap(ToolIconKind kind, int size, qreal devicePixelRatio, const QPalette& palette)
{
    // The size is clamped to 8..512 and the ratio to 1..4; a size of 16 at a ratio of 1.5 gives 24
    // device pixels.
    const int logical = std::clamp(size, 8, 512);
    const qreal ratio = std::clamp<qreal>(devicePixelRatio, 1.0, 4.0);
    const int pixels = static_cast<int>(std::lround(logical * ratio));
    QPixmap pixmap(pixels, pixels);
    // With the ratio set, the pixmap is drawn at its logical size.
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);

    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Maps the 24-unit grid onto the logical size: at 16 the scale is 2/3, so kLine comes out as 1
    // pixel.
    painter.scale(logical / kGrid, logical / kGrid);
    DrawIcon(painter, kind,
             {palette.color(QPalette::Normal, QPalette::WindowText),
              palette.color(QPalette::Normal, QPalette::Base)});
    return pixmap;
}

namespace
{
// Draws a picture when a size of it is first asked for, not before: the
// program starts without drawing pictures nobody has looked at yet.
class DrawnIconEngine final : public QIconEngine
{
public:
    DrawnIconEngine(ToolIconKind kind, const QPalette& palette) : kind_(kind), palette_(palette) {}

    // The copy gets the kind and palette but starts with an empty cache.
    QIconEngine* clone() const override { return new DrawnIconEngine(kind_, palette_); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override
    {
        QList<QSize> sizes;
        // Each listed size, and its double for high-density screens.
        for (const int size : kToolIconSizes)
            sizes << QSize(size, size) << QSize(2 * size, 2 * size);
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        // Icons are square, so the shorter side is used.
        const int side = std::min(size.width(), size.height());
        return {side, side};
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        const int side = std::clamp(std::min(size.width(), size.height()), 8, 512);
        // The side goes above the low 8 bits, which hold the mode: a side of 24 with
        // QIcon::Disabled (1) gives 6145.
        const quint64 key = (quint64(side) << 8) | quint64(mode);
        if (const auto found = drawn_.constFind(key); found != drawn_.cend())
            return *found;
        // Drawn at ratio 1 because the size asked for is already in device pixels when paint()
        // calls this.
        QPixmap picture = ToolIconPixmap(kind_, side, 1.0, palette_);
        if (mode != QIcon::Normal) {
            QStyleOption option;
            option.palette = palette_;
            // Disabled, active and selected looks are derived from the normal picture by the
            // application's style.
            picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
        }
        // Each side and mode drawn is kept for the engine's lifetime.
        drawn_.insert(key, picture);
        return picture;
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        // The device pixels needed for the rect; the ratio set on the result makes drawPixmap()
        // fit it into the logical rect.
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, picture);
    }

private:
    ToolIconKind kind_;
    QPalette palette_;
    QHash<quint64, QPixmap> drawn_;
};
} // namespace

QIcon ToolIcon(ToolIconKind kind)
{
    // The palette is read once, when the icon is made; later palette changes do not alter its
    // pictures.
    return QIcon(new DrawnIconEngine(kind, QGuiApplication::palette()));
}

} // namespace sorvane
