// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace sorvane
{

class AboutDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AboutDialog(QWidget* parent = nullptr);

    // Clears the spare label before the window is shown.
    void prepare();

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* spare_;
    QPushButton* ok_;
};

} // namespace sorvane
