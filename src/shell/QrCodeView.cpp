// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/QrCodeView.h"

#include <QPainter>

namespace sorvane
{

// The fixed size policy keeps layouts at the sizeHint, which fits the symbol with its margin.
QrCodeView::QrCodeView(QWidget* parent) : QWidget(parent), matrix_(QString())
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void QrCodeView::setText(const QString& text)
{
    text_ = text;
    // The matrix is rebuilt for each new text, and updateGeometry tells the layout before update
    // repaints.
    matrix_ = QrMatrix(text);
    updateGeometry();
    update();
}

QSize QrCodeView::sizeHint() const
{
    return {232, 232};
}

void QrCodeView::paintEvent(QPaintEvent*)
{
    if (matrix_.isEmpty())
        return;
    QPainter painter(this);
    // modules counts the symbol plus a quiet margin on both sides. If modules is 29 in a 232-pixel
    // widget, scale is 8 and drawn is 232; with 30 modules, scale is 7 and drawn is 210, centred
    // 11 pixels in from each side.
    const int modules = matrix_.size() + 2 * QuietModules;
    const int side = std::min(width(), height());
    // At least one pixel per module, so a widget smaller than the symbol still draws, clipped.
    const int scale = std::max(1, side / modules);
    const int drawn = scale * modules;
    const QPoint origin((width() - drawn) / 2, (height() - drawn) / 2);
    // The white square also forms the quiet margin, which is never painted dark.
    painter.fillRect(QRect(origin, QSize(drawn, drawn)), Qt::white);
    const QPoint symbol = origin + QPoint(QuietModules * scale, QuietModules * scale);
    for (int row = 0; row < matrix_.size(); ++row) {
        for (int column = 0; column < matrix_.size(); ++column) {
            if (matrix_.dark(row, column))
                painter.fillRect(symbol.x() + column * scale, symbol.y() + row * scale, scale,
                                 scale, Qt::black);
        }
    }
}

} // namespace sorvane
