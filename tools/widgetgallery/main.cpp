// SPDX-License-Identifier: GPL-3.0-or-later
// Shows every instrument-style control with sample values, once in a light
// and once in a dark palette, so that a person can judge how they look.

#include "widgets/BarMeter.h"
#include "widgets/Lamp.h"
#include "widgets/NumericBox.h"
#include "widgets/ResponsePlot.h"
#include "widgets/RockerSwitch.h"
#include "widgets/SwitchButton.h"
#include "widgets/Thermometer.h"
#include "widgets/ToolIcons.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStyleFactory>
#include <QToolBar>
#include <QVBoxLayout>
#include <cmath>

using namespace sorvane;

namespace
{

QPalette DarkPalette()
{
    // Roles that are not set below keep the defaults of a new QPalette; each call builds a fresh
    // palette.
    QPalette p;
    const QColor window(45, 47, 51);
    const QColor base(30, 31, 34);
    const QColor text(222, 224, 228);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, window);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(60, 63, 68));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Light, QColor(80, 83, 88));
    p.setColor(QPalette::Midlight, QColor(70, 73, 78));
    p.setColor(QPalette::Mid, QColor(40, 42, 45));
    p.setColor(QPalette::Dark, QColor(30, 31, 34));
    p.setColor(QPalette::Shadow, QColor(10, 10, 10));
    p.setColor(QPalette::Highlight, QColor(64, 128, 214));
    p.setColor(QPalette::HighlightedText, Qt::white);
    // Disabled text in all three roles gets a grey of its own, so disabled controls look different
    // from enabled ones.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(120, 122, 126));
    return p;
}

// Lamps, meters, thermometer, switches and number boxes in one palette.
QWidget* ControlsPanel(const QString& title, const QPalette& palette)
{
    // The box is returned without a parent; the caller's layout takes it over. Its palette passes
    // down to the children, and auto-fill paints its Window colour behind them.
    auto* box = new QGroupBox(title);
    box->setPalette(palette);
    box->setAutoFillBackground(true);
    auto* layout = new QHBoxLayout(box);

    // Position lamps as a group window shows them, numbers inside.
    auto* lamps = new QGridLayout;
    lamps->setSpacing(3);
    // Sixteen lamps fill a 4 by 4 grid: lamp k goes to row (k - 1) / 4, column (k - 1) % 4, so
    // lamp 6 is at row 1, column 1. Lamps 3, 6, 9, 12 and 15 are off.
    for (int k = 1; k <= 16; ++k) {
        auto* lamp = new Lamp;
        lamp->setText(QString::number(k));
        lamp->setOn(k % 3 != 0);
        lamps->addWidget(lamp, (k - 1) / 4, (k - 1) % 4);
    }
    auto* redLamp = new Lamp;
    redLamp->setOnColor(QColor(230, 30, 30));
    redLamp->setText(QStringLiteral("Err"));
    redLamp->setTextPlace(Lamp::TextPlace::Below);
    redLamp->setOn(true);
    auto* offLamp = new Lamp;
    offLamp->setText(QStringLiteral("Off"));
    offLamp->setTextPlace(Lamp::TextPlace::Below);
    auto* disabledLamp = new Lamp;
    disabledLamp->setOn(true);
    disabledLamp->setText(QStringLiteral("Dis"));
    disabledLamp->setTextPlace(Lamp::TextPlace::Below);
    disabledLamp->setEnabled(false);
    // The three special lamps share a fifth row, the red one across two columns.
    lamps->addWidget(redLamp, 4, 0, 1, 2, Qt::AlignHCenter);
    lamps->addWidget(offLamp, 4, 2, 1, 1, Qt::AlignHCenter);
    lamps->addWidget(disabledLamp, 4, 3, 1, 1, Qt::AlignHCenter);
    layout->addLayout(lamps);

    // Level meters with the scale marks of the level display.
    auto* meters = new QGridLayout;
    meters->setHorizontalSpacing(6);
    meters->setVerticalSpacing(2);
    // Scale marks one segment pitch apart, centred on the segments: a meter
    // of 8 segments 16 pixels high with 2 pixel gaps inside a 2 pixel frame.
    constexpr int pitch = 18;
    auto* scale = new QVBoxLayout;
    scale->setSpacing(0);
    scale->setContentsMargins(0, 1, 0, 0);
    // Seven marks, each one pitch high; the stretch keeps them at the top.
    for (const char* mark : {"Clip", "0", "-3", "-6", "-12", "-24", "-30"}) {
        auto* label = new QLabel(QString::fromLatin1(mark));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        label->setFixedHeight(pitch);
        scale->addWidget(label);
    }
    scale->addStretch();
    meters->addLayout(scale, 0, 0);
    const int values[] = {3, 7, 8};
    const char* names[] = {"In", "Hi", "Lo"};
    for (int i = 0; i < 3; ++i) {
        auto* meter = new BarMeter;
        meter->setValue(values[i]);
        // 8 segments at pitch 18 make 144, less the gap after the last one gives 142, and the
        // 2-pixel frame on both sides gives 146.
        meter->setFixedHeight(4 + 8 * pitch - 2);
        meters->addWidget(meter, 0, i + 1, Qt::AlignHCenter | Qt::AlignTop);
        auto* label = new QLabel(QString::fromLatin1(names[i]));
        meters->addWidget(label, 1, i + 1, Qt::AlignHCenter);
    }
    layout->addLayout(meters);

    auto* thermometerColumn = new QVBoxLayout;
    auto* thermometer = new Thermometer;
    thermometer->setValue(56);
    thermometerColumn->addWidget(thermometer, 1, Qt::AlignHCenter);
    // The label repeats the value given to the thermometer.
    thermometerColumn->addWidget(new QLabel(QStringLiteral("56℃")), 0, Qt::AlignHCenter);
    layout->addLayout(thermometerColumn);

    // Switches and number boxes.
    auto* controls = new QGridLayout;
    controls->setVerticalSpacing(6);
    auto* rockerOn = new RockerSwitch;
    rockerOn->setChecked(true);
    auto* rockerOff = new RockerSwitch;
    auto* rockers = new QHBoxLayout;
    rockers->addWidget(rockerOn);
    rockers->addWidget(rockerOff);
    rockers->addStretch();
    controls->addLayout(rockers, 0, 0, 1, 2);

    auto* mute = new SwitchButton(QStringLiteral("Mute"));
    mute->setChecked(true);
    // A Chinese label shows how the button draws CJK text.
    auto* muteOff = new SwitchButton(QStringLiteral("静音"));
    auto* limiterOn = new SwitchButton(QStringLiteral("ON"));
    limiterOn->setChecked(true);
    // A checked but disabled switch shows the disabled look.
    limiterOn->setEnabled(false);
    controls->addWidget(mute, 1, 0);
    controls->addWidget(muteOff, 1, 1);
    controls->addWidget(limiterOn, 2, 0);

    auto* gain = new NumericBox;
    gain->setRange(-70, 0);
    gain->setDecimals(1);
    gain->setUnit(QStringLiteral("dB"));
    gain->setValue(-12.5);
    auto* delay = new NumericBox;
    delay->setRange(0, 20);
    delay->setDecimals(2);
    delay->setUnit(QStringLiteral("ms"));
    delay->setValue(7.08);
    delay->setHighlighted(true);
    // No decimals are set here, so the box shows its default precision.
    auto* attack = new NumericBox;
    attack->setRange(10, 1000);
    attack->setUnit(QStringLiteral("dB/sec"));
    attack->setValue(100);
    controls->addWidget(gain, 3, 0);
    controls->addWidget(delay, 3, 1);
    controls->addWidget(attack, 4, 0, 1, 2, Qt::AlignLeft);
    // Stretch in the row below the controls keeps them packed at the top.
    controls->setRowStretch(5, 1);
    layout->addLayout(controls);
    return box;
}

// A bell-shaped band, roughly as an equaliser editor shows it.
double Bell(double f, double centre, double gain, double width)
{
    // d counts octaves from the centre in units of width. At the centre d is 0 and the full gain
    // applies; one width away, as at 100 * 2^0.8 ≈ 174 Hz for the first band, 12 * e^-1 ≈ 4.4 dB
    // is left.
    const double d = std::log2(f / centre) / width;
    return gain * std::exp(-d * d);
}

ResponsePlot* EqualiserPlot()
{
    auto* plot = new ResponsePlot;
    plot->setXRange(20, 20920);
    plot->setYRange(-15, 15);
    plot->setXTicks(FrequencyTicks(20, 20920));
    plot->setYTicks(LinearTicks(-15, 15, 3, QStringLiteral("dB"), true));
    const int curve = plot->addTrace(QColor(255, 0, 0), 2);
    QList<QPointF> points;
    for (int i = 0; i < 360; ++i) {
        // 360 points spaced by equal ratios: i = 0 gives 19.7 Hz, i = 359 gives 20200 Hz.
        const double f = 19.7 * std::pow(20200 / 19.7, i / 359.0);
        points.append({f, Bell(f, 100, 12, 0.8) + Bell(f, 2500, -6, 0.6) +
                              Bell(f, 12000, 20, 0.5)}); // runs off the top
    }
    plot->setTracePoints(curve, points);
    // Band markers: small closed diamonds.
    const QPointF bands[] = {{100, 12}, {2500, -6}, {12000, 20}};
    for (const QPointF& band : bands) {
        const int marker = plot->addTrace(QColor(), 3);
        const double x = band.x();
        // The marker's height is held to the 15 dB top, so the third diamond stays on the plot.
        const double y = std::min(band.y(), 15.0);
        // Dividing and multiplying by 1.12 puts the side corners at equal ratios, so the diamond
        // looks even on this plot, whose X axis is not set linear; the top and bottom corners are
        // 1.6 dB away.
        plot->setTracePoints(marker, {{x / 1.12, y}, {x, y + 1.6}, {x * 1.12, y}, {x, y - 1.6}});
        plot->setTraceClosed(marker, true);
    }
    return plot;
}

ResponsePlot* LimiterPlot()
{
    auto* plot = new ResponsePlot;
    plot->setLinearX(true);
    plot->setXRange(-70, 10);
    plot->setYRange(-70, 10);
    plot->setXTicks({{-70, "-70"}, {-60, "-60"}, {-40, "-40"}, {-20, "-20"}, {0, "0"}});
    plot->setYTicks({{0, "0"}, {-20, "-20"}, {-40, "-40"}, {-60, "-60"}});
    plot->setXTitle(QStringLiteral("In(dB)"));
    plot->setYTitle(QStringLiteral("Out(dB)"));
    const int trace = plot->addTrace(QColor(255, 0, 255), 2);
    // Output follows input up to -30 dB and stays at -30 dB above it, the shape of a limiter with
    // a -30 dB threshold.
    plot->setTracePoints(trace, {{-70, -70}, {-30, -30}, {10, -30}});
    return plot;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    app.setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Sorvane controls"));
    auto* tools = window.addToolBar(QStringLiteral("Tools"));
    tools->setIconSize(QSize(24, 24));
    // iconNames is read in the order of kAllToolIconKinds, so the two lists must stay in step and
    // be the same length.
    const char* iconNames[] = {"New Group",      "Open",    "Save",
                               "Memory",         "About",   "Exit",
                               "Close",          "Cascade", "Tile horizontally",
                               "Tile vertically"};
    int i = 0;
    for (const ToolIconKind kind : kAllToolIconKinds)
        tools->addAction(ToolIcon(kind), QString::fromLatin1(iconNames[i++]));
    // The same icons at menu size and on a dark background.
    auto* small = new QToolBar;
    small->setIconSize(QSize(16, 16));
    small->setPalette(DarkPalette());
    small->setAutoFillBackground(true);
    for (const ToolIconKind kind : kAllToolIconKinds) {
        QIcon icon;
        // The pixmap is drawn for the dark palette at 16 pixels and scale 1.0, and it is the only
        // one the icon holds.
        icon.addPixmap(ToolIconPixmap(kind, 16, 1.0, DarkPalette()));
        small->addAction(icon, QString());
    }
    window.addToolBar(small);

    auto* central = new QWidget;
    auto* grid = new QGridLayout(central);
    // The light panel uses the application's own palette; the dark one uses DarkPalette.
    grid->addWidget(ControlsPanel(QStringLiteral("Light"), app.palette()), 0, 0);
    grid->addWidget(ControlsPanel(QStringLiteral("Dark"), DarkPalette()), 0, 1);
    grid->addWidget(EqualiserPlot(), 1, 0, Qt::AlignCenter);
    grid->addWidget(LimiterPlot(), 1, 1, Qt::AlignCenter);
    window.setCentralWidget(central);
    // The window starts at the size its contents ask for.
    window.resize(window.sizeHint());
    window.show();
    return app.exec();
}
