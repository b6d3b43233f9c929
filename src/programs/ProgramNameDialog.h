// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The program-name dialog: asks for the name a program is stored under. Names
// stay plain ASCII: an edit that brings in any character of code 129 or above
// is taken back. The box keeps its text from one use to the next.

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace sorvane
{

// How long a name may be typed: while the memory window is visible, and
// everywhere else.
inline constexpr int NameLengthInMemoryWindow = 10;
inline constexpr int NameLengthElsewhere = 12;

// True when every character has a code below 129.
bool IsPlainProgramName(const QString& text);

// What the box shows after an edit: the edited text when it is plain, else
// the text last accepted.
QString ProgramNameAfterEdit(const QString& lastAccepted, const QString& edited);

class ProgramNameDialog : public QDialog
{
    Q_OBJECT
public:
    explicit ProgramNameDialog(QWidget* parent = nullptr);

    void setMaxNameLength(int length);
    int maxNameLength() const;
    // Edit1's text; a longer text is cut to the length allowed.
    void setName(const QString& name);
    QString name() const;

    // Shows the dialog modally: the name when it was closed with OK, nothing
    // when it was closed any other way.
    std::optional<QString> ask();

protected:
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void retranslate();

    QLabel* label_;
    QLineEdit* edit_;
    QPushButton* ok_;
    QString lastAccepted_; // emptied each time the dialog shows
};

} // namespace sorvane
