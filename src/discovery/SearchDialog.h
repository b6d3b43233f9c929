// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tools > Search...: polls one block of IDs and lists those that answer.

#include "discovery/BusSearch.h"

#include <QDialog>
#include <array>

class QPushButton;
class QRadioButton;
class QTableWidget;

namespace sorvane
{

class SearchDialog : public QDialog
{
    Q_OBJECT
public:
    explicit SearchDialog(Session& session, QWidget* parent = nullptr);

    // The ID range of the chosen radio button.
    IdRange chosenRange() const;
    void runSearch();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void done(int result) override;

private:
    void retranslate();
    SearchView makeView();
    void setCell(int row, int column, const QString& text);
    void clearRows();

    Session& session_;
    BusSearch search_;
    QTableWidget* grid_;
    std::array<QRadioButton*, 8> ranges_{};
    QPushButton* searchButton_;
    QPushButton* stopButton_;
    QPushButton* okButton_;

    int languageOfLastSearch_ = 0;
};

} // namespace sorvane
