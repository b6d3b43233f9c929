// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

namespace sorvane
{

// A round indicator lamp, lit in its own colour when on and dark when off,
// with an optional short text (a position number, a name) inside the lamp or
// below it. An indicator only: it does not react to the mouse.
class Lamp : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(bool on READ isOn WRITE setOn NOTIFY toggled)
    Q_PROPERTY(QColor onColor READ onColor WRITE setOnColor)
    Q_PROPERTY(QString text READ text WRITE setText)

public:
    enum class TextPlace { Inside, Below };
    Q_ENUM(TextPlace)

    explicit Lamp(QWidget* parent = nullptr);

    bool isOn() const { return on_; }
    QColor onColor() const { return onColor_; }
    QString text() const { return text_; }
    TextPlace textPlace() const { return textPlace_; }

    // An invalid colour is ignored.
    void setOnColor(const QColor& color);
    void setText(const QString& text);
    void setTextPlace(TextPlace place);

    // The colour of the unlit lamp: the lit colour dimmed towards the given
    // background, so that an off lamp still shows which colour it has.
    static QColor OffColor(const QColor& onColor, const QColor& background);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    void setOn(bool on);

signals:
    // Only when the state changes.
    void toggled(bool on);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int textHeight() const;

    bool on_ = false;
    QColor onColor_ = QColor(0, 200, 0);
    QString text_;
    TextPlace textPlace_ = TextPlace::Inside;
};

} // namespace sorvane
