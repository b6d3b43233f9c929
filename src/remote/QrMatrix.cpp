// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/QrMatrix.h"

#include <memory>
#include <qrencode.h>

namespace sorvane
{

namespace
{
struct QrCodeFree {
    void operator()(QRcode* code) const { QRcode_free(code); }
};
using QrCodePtr = std::unique_ptr<QRcode, QrCodeFree>;
} // namespace

QrMatrix::QrMatrix(const QString& text)
{
    if (text.isEmpty())
        return;
    const QByteArray bytes = text.toUtf8();
    // Version 0: the smallest symbol that holds the text, case kept; parts
    // of digits or capitals take the denser modes.
    const QrCodePtr code(QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1));
    if (!code || code->width <= 0)
        return;
    size_ = code->width;
    modules_.resize(std::size_t(size_) * std::size_t(size_));
    for (std::size_t i = 0; i < modules_.size(); ++i)
        modules_[i] = (code->data[i] & 1) != 0; // bit 0: dark module
}

bool QrMatrix::dark(int row, int column) const
{
    if (row < 0 || column < 0 || row >= size_ || column >= size_)
        return false;
    return modules_[std::size_t(row) * std::size_t(size_) + std::size_t(column)];
}

} // namespace sorvane
