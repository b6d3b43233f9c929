// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractButton>
#include <QColor>

namespace sorvane
{

// A small on/off push switch with a text and an indicator lamp that lights
// while it is on ("Mute", "ON"). Click or space toggles it. The owner sets
// the text and sets it again when the language changes. Screen readers hear
// its state as its description: "On" or "Off".
class SwitchButton : public QAbstractButton
{
    Q_OBJECT
    Q_PROPERTY(QColor indicatorColor READ indicatorColor WRITE setIndicatorColor)

public:
    explicit SwitchButton(QWidget* parent = nullptr);
    explicit SwitchButton(const QString& text, QWidget* parent = nullptr);

    QColor indicatorColor() const { return indicatorColor_; }
    // An invalid colour is ignored.
    void setIndicatorColor(const QColor& color);

    // Texts that follow the state: the on text while it is on, the off text
    // while it is off ("ON" / "OFF", "Muted" / "Mute"), so that the switch
    // says what it is at. Without them it keeps its one text.
    void setStateTexts(const QString& onText, const QString& offText);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    // setChecked() and clicks, signals blocked or not.
    void checkStateSet() override;
    void nextCheckState() override;
    void changeEvent(QEvent* event) override;

private:
    int indicatorDiameter() const;
    void showState();

    QString onText_;
    QString offText_;
    bool followsState_ = false;

    QColor indicatorColor_ = QColor(40, 220, 60);
};

} // namespace sorvane
