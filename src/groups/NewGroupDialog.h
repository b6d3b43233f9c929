// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace sorvane
{

class TopicHelp;

// "Group 1,ID:1~32" ... "Group10,one and one", in the current language.
QString GroupRadioText(int group);

// The group New Group offers first: the lowest one without a window; 0 when
// all ten exist.
int FirstFreeGroup(const std::array<bool, 10>& exists);

class NewGroupDialog : public QDialog
{
    Q_OBJECT
public:
    NewGroupDialog(TopicHelp& help, QWidget* parent = nullptr);

    // Hides the groups that exist and selects the lowest free one.
    void prepare(const std::array<bool, 10>& exists);

    int chosenGroup() const;
    // The new window's caption: the radio text, four spaces, the name.
    QString caption() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    TopicHelp& help_;
    std::array<QRadioButton*, 10> radios_{};
    QLabel* nameLabel_;
    QLineEdit* name_;
    QPushButton* create_;
    QPushButton* cancel_;
    QPushButton* helpButton_;
};

} // namespace sorvane
