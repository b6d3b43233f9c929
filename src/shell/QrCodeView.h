// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A QR code drawn black on white with its quiet zone, each module a whole
// number of pixels so a phone's camera reads it crisply.

#include "remote/QrMatrix.h"

#include <QWidget>

namespace sorvane
{

class QrCodeView : public QWidget
{
    Q_OBJECT
public:
    explicit QrCodeView(QWidget* parent = nullptr);

    // An empty text shows nothing.
    void setText(const QString& text);
    QString text() const { return text_; }
    const QrMatrix& matrix() const { return matrix_; }

    QSize sizeHint() const override;

    // The quiet zone around the symbol, in modules.
    static constexpr int QuietModules = 4;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
    QrMatrix matrix_;
};

} // namespace sorvane
