// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A text as a QR code: the square of modules libqrencode makes of it (error
// correction level M), row by row, true for a dark module. Drawing it is left
// to whoever shows it.

#include <QString>
#include <vector>

namespace sorvane
{

class QrMatrix
{
public:
    // Empty when the text is empty or too long for a QR code.
    explicit QrMatrix(const QString& text);

    bool isEmpty() const { return size_ == 0; }
    // Modules per side; 0 when empty.
    int size() const { return size_; }
    // Whether the module in `row`, `column` is dark; false outside the square.
    bool dark(int row, int column) const;

private:
    int size_ = 0;
    std::vector<bool> modules_;
};

} // namespace sorvane
