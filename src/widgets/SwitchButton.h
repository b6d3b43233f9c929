#pragma once

#include <QAbstractButton>
#include <QColor>

namespace sorvane
{

// A small on/off push switch with a text and an indicator lamp that lights
// while it is on ("Mute", "ON"). Click or space toggles it. The owner sets
// the text and sets it again when the language changes.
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

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int indicatorDiameter() const;

    QColor indicatorColor_ = QColor(40, 220, 60);
};

} // namespace sorvane
