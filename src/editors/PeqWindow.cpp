// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/PeqWindow.h"

#include "editors/CurvePlots.h"
#include "model/FrequencyText.h"
#include "widgets/EntryBox.h"
#include "widgets/NumericBox.h"
#include "widgets/ResponsePlot.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace sorvane
{

namespace
{
// Builds the PEQ window: a plot beside a selected-band panel (band selector plus frequency, gain
// and Q sliders and boxes), a row of the same boxes with a FLAT check box for each band, and Set
// 0dB, OK and help buttons. Each widget only forwards the person's input to PeqEditor. The
// editor's changed hook runs showValues and then drawCurve, which set every widget and trace from
// the editor. Plot presses, moves and releases drive the editor's marker drag, using marker
// centres worked out in pixels from the current curve, and the send timer ticks the editor every
// PeqEditor::TickMs.
constexpr int FlatBoxNumbers[BandCount] = {4, 2, 3, 5, 6}; // CheckBox<n> of bands 1..5
// One [minimum, maximum] pair per PeqEditor::Slider in order Frequency, Gain, Q; positions go to
// the editor unchanged.
constexpr int SliderRanges[3][2] = {{0, 359}, {0, 240}, {4, 1281}};
const char* const SliderNames[3] = {"ktrack1", "ktrack2", "ktrack3"};

QString EditName(int number)
{
    // Names the boxes in order: edit1 to edit3 for the selected band, then three per band row.
    return QStringLiteral("edit%1").arg(number);
}

void SetTextIfChanged(QLineEdit* box, const QString& text)
{
    // Leaves alone a box the person is typing in, so a redraw does not wipe text not yet entered,
    // and skips identical text so the cursor is not reset.
    if (box->text() != text && !box->hasFocus())
        box->setText(text);
}

NumericBox* MakeGainBox(QWidget* parent, const QString& name)
{
    auto* box = new NumericBox(parent);
    box->setObjectName(name);
    // The same limits as PeqMaxGain, here written as figures.
    box->setRange(-12.0, 12.0);
    box->setDecimals(2);
    box->setUnit(QStringLiteral("dB"));
    box->setUnitSpaced(false);
    return box;
}

NumericBox* MakeQBox(QWidget* parent, const QString& name)
{
    auto* box = new NumericBox(parent);
    box->setObjectName(name);
    // The same limits as PeqMinQ and PeqMaxTypedQ.
    box->setRange(0.4, 128.0);
    box->setDecimals(1);
    return box;
}

EntryBox* MakeFrequencyBox(QWidget* parent, const QString& name)
{
    auto* box = new EntryBox(parent);
    box->setObjectName(name);
    box->setAlignment(Qt::AlignCenter);
    // Wide enough for the text "20.2KHz" plus 16 pixels.
    box->setMinimumWidth(box->fontMetrics().horizontalAdvance(QStringLiteral("20.2KHz")) + 16);
    return box;
}
} // namespace

PeqWindow::PeqWindow(Session& session, TopicHelp& help, QWidget* parent)
    : EditorWindow(session, help, HelpTopic::Peq, parent), editor_(session)
{
    setObjectName(QStringLiteral("TForm13"));
    setSendTimer("Timer2", PeqEditor::TickMs, editor_);

    plot_ = new ResponsePlot(this);
    plot_->setObjectName(QStringLiteral("XXYY"));
    SetUpPeqPlot(*plot_);

    auto* top = new QHBoxLayout;
    top->addWidget(plot_, 0, Qt::AlignTop);
    top->addWidget(buildSelectedBand(), 1);

    zeroDb_ = new QPushButton(this);
    zeroDb_->setObjectName(QStringLiteral("dxButton2"));
    zeroDb_->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(zeroDb_);
    // The existing row is passed so OK and help join Set 0dB in one row.
    createOkHelpRow("dxButton1", "dxButton3", buttons);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buildBandRows());
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(zeroDb_, &QPushButton::clicked, this, [this] { editor_.setZeroDb(); });
    wirePlot();
    // Hooked last, once every widget showValues and drawCurve touch exists.
    editor_.changed = [this] {
        showValues();
        drawCurve();
    };
}

QWidget* PeqWindow::buildSelectedBand()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);

    title_ = new QLabel(panel);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    bandSelector_ = new QSlider(Qt::Horizontal, panel);
    bandSelector_->setObjectName(QStringLiteral("TrackBar6"));
    // Selector values are band numbers, the same 1..BandCount the editor uses.
    bandSelector_->setRange(1, BandCount);
    bandSelector_->setPageStep(1);
    bandSelector_->setTickPosition(QSlider::TicksBelow);
    bandSelector_->setTickInterval(1);
    bandNumber_ = new QLabel(panel);
    bandNumber_->setObjectName(QStringLiteral("Label10"));
    // Two digits wide, so the label keeps its width for every band number.
    bandNumber_->setMinimumWidth(bandNumber_->fontMetrics().horizontalAdvance(QLatin1Char('0')) *
                                 2);
    grid->addWidget(title_, 0, 0);
    grid->addWidget(bandSelector_, 0, 1);
    grid->addWidget(bandNumber_, 0, 2);
    // valueChanged also fires on setValue, which is why showValues blocks this slider's signals
    // while setting it.
    connect(bandSelector_, &QSlider::valueChanged, this,
            [this](int band) { editor_.selectBand(band); });

    selectedFrequency_ = MakeFrequencyBox(panel, EditName(1));
    selectedGain_ = MakeGainBox(panel, EditName(2));
    selectedQ_ = MakeQBox(panel, EditName(3));
    const std::array<QWidget*, 3> boxes = {selectedFrequency_, selectedGain_, selectedQ_};
    // i follows PeqEditor::Slider (Frequency, Gain, Q), and sliders_, sliderLabels_ and boxes
    // share that order.
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(panel);
        sliderLabels_[std::size_t(i)] = label;
        auto* slider = new QSlider(Qt::Horizontal, panel);
        slider->setObjectName(QString::fromLatin1(SliderNames[i]));
        slider->setRange(SliderRanges[i][0], SliderRanges[i][1]);
        slider->setMinimumWidth(180);
        // Lets eventFilter see this slider's key releases.
        slider->installEventFilter(this);
        sliders_[std::size_t(i)] = slider;
        grid->addWidget(label, i + 1, 0);
        grid->addWidget(slider, i + 1, 1);
        grid->addWidget(boxes[std::size_t(i)], i + 1, 2);
        const auto kind = static_cast<PeqEditor::Slider>(i);
        // Actions are the person's doing; positions set from code raise none.
        connect(slider, &QSlider::actionTriggered, this, [this, slider, kind](int action) {
            // At actionTriggered, sliderPosition already holds the action's result while value()
            // does not yet.
            if (action != QAbstractSlider::SliderNoAction)
                editor_.sliderMoved(kind, slider->sliderPosition());
        });
    }
    // The empty row under the three slider rows takes spare height.
    grid->setRowStretch(4, 1);

    connect(selectedFrequency_, &EntryBox::textEntered, this, [this](const QString& text) {
        // Band 0 keeps the selected band; the result is not needed because the box is rewritten
        // either way.
        editor_.frequencyTyped(0, text);
        showTypedFrequency(selectedFrequency_, editor_.selectedBand());
    });
    connect(selectedGain_, &NumericBox::valueEntered, this,
            [this](double gain) { editor_.gainTyped(0, gain); });
    connect(selectedQ_, &NumericBox::valueEntered, this,
            [this](double q) { editor_.qTyped(0, q); });
    return panel;
}

QWidget* PeqWindow::buildBandRows()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    // Headers sit over columns 1 to 4 (frequency, gain, Q, FLAT); column 0 holds the band numbers.
    for (int column = 0; column < 4; ++column) {
        auto* header = new QLabel(panel);
        header->setAlignment(Qt::AlignCenter);
        rowHeaders_[std::size_t(column)] = header;
        grid->addWidget(header, 0, column + 1);
    }
    for (int band = 1; band <= BandCount; ++band) {
        BandRow& row = rows_[std::size_t(band - 1)];
        // The first box name of each band: band 1 gets edit4 to edit6, band 2 edit7 to edit9, band
        // 5 edit16 to edit18.
        const int first = 4 + 3 * (band - 1);
        row.number = new QLabel(QString::number(band), panel);
        row.number->setAlignment(Qt::AlignCenter);
        row.frequency = MakeFrequencyBox(panel, EditName(first));
        row.gain = MakeGainBox(panel, EditName(first + 1));
        row.q = MakeQBox(panel, EditName(first + 2));
        row.flat = new QCheckBox(panel);
        row.flat->setObjectName(QStringLiteral("CheckBox%1").arg(FlatBoxNumbers[band - 1]));
        grid->addWidget(row.number, band, 0);
        grid->addWidget(row.frequency, band, 1);
        grid->addWidget(row.gain, band, 2);
        grid->addWidget(row.q, band, 3);
        grid->addWidget(row.flat, band, 4);

        connect(row.frequency, &EntryBox::textEntered, this,
                [this, band, box = row.frequency](const QString& text) {
                    editor_.frequencyTyped(band, text);
                    showTypedFrequency(box, band);
                });
        connect(row.gain, &NumericBox::valueEntered, this,
                [this, band](double gain) { editor_.gainTyped(band, gain); });
        connect(row.q, &NumericBox::valueEntered, this,
                [this, band](double q) { editor_.qTyped(band, q); });
        // clicked, unlike toggled, is not emitted by setChecked, so showValues ticking the box
        // does not reach the editor.
        connect(row.flat, &QCheckBox::clicked, this,
                [this, band](bool ticked) { editor_.flatClicked(band, ticked); });
    }
    // The empty column 5 takes spare width.
    grid->setColumnStretch(5, 1);
    return panel;
}

void PeqWindow::wirePlot()
{
    connect(plot_, &ResponsePlot::plotPressed, this,
            [this](QPointF pixel, QPointF, Qt::MouseButton button) {
                // Only the left button starts a drag; the pixel is in plot pixels and the second
                // point is not used.
                if (button == Qt::LeftButton)
                    editor_.plotPressed(pixel, markerCentres());
            });
    connect(plot_, &ResponsePlot::plotMoved, this, &PeqWindow::plotMoved);
    connect(plot_, &ResponsePlot::plotReleased, this,
            [this](QPointF, QPointF, Qt::MouseButton button) {
                if (button == Qt::LeftButton)
                    editor_.plotReleased();
            });
}

// The hand cursor shows over any marker, FLAT ones included, or during a drag. A drag follows the
// mouse only while the left button is held and x lies within the plot's width; moves outside leave
// the band where it was last set.
void PeqWindow::plotMoved(QPointF pixel, QPointF value, Qt::MouseButtons buttons)
{
    const bool overMarker = MarkerHit(markerCentres(), pixel) != 0;
    plot_->setCursorShape(overMarker || editor_.draggedBand() != 0 ? Qt::PointingHandCursor
                                                                   : Qt::ArrowCursor);
    const bool acrossThePlot = pixel.x() >= 0 && pixel.x() < plot_->plotRect().width();
    if (editor_.draggedBand() != 0 && (buttons & Qt::LeftButton) && acrossThePlot)
        editor_.plotDragged(value.x(), value.y());
}

// Recomputed from the current curve on every call, so hits match what is drawn: x is midway
// between the pixel x of marker points 0 and 2 (100 and 140 give 120), and y is the pixel of the
// mean level of points 0 and 1.
std::array<QPointF, BandCount> PeqWindow::markerCentres() const
{
    const PeqCurveResult curve = editor_.curve();
    std::array<QPointF, BandCount> centres{};
    for (std::size_t b = 0; b < BandCount; ++b) {
        const BandMarker& marker = curve.markers[b];
        const double left = plot_->xToPixel(marker[0].frequency);
        const double right = plot_->xToPixel(marker[2].frequency);
        centres[b] = QPointF((left + right) / 2.0,
                             plot_->yToPixel((marker[0].level + marker[1].level) / 2.0));
    }
    return centres;
}

void PeqWindow::showTypedFrequency(EntryBox* box, int band)
{
    // What was typed gives way to the frequency the band now has, or had.
    box->setText(FormatFrequency(editor_.band(band).frequency));
    // Selecting the text lets the next typing replace it.
    box->selectAll();
}

void PeqWindow::load()
{
    editor_.load(group(), channel());
}

bool PeqWindow::eventFilter(QObject* watched, QEvent* event)
{
    // Only non-repeated key releases on an enabled slider count, so a slider disabled by FLAT
    // sends no edit; the value is taken after the key's action has applied.
    if (event->type() == QEvent::KeyRelease) {
        const auto* key = static_cast<QKeyEvent*>(event);
        for (int i = 0; i < 3; ++i) {
            QSlider* slider = sliders_[std::size_t(i)];
            if (watched == slider && !key->isAutoRepeat() && slider->isEnabled())
                editor_.sliderKeyReleased(static_cast<PeqEditor::Slider>(i), slider->value());
        }
    }
    return EditorWindow::eventFilter(watched, event);
}

// Rows are enabled by the ticked FLAT box, but the selected-band panel by the band's bypass, so
// between a click and its tick the two can differ. Every box of the selected band's row is
// highlighted.
void PeqWindow::showValues()
{
    const int selected = editor_.selectedBand();
    const bool selectedFlat = editor_.isFlat(selected);
    for (int band = 1; band <= BandCount; ++band) {
        const BandRow& row = rows_[std::size_t(band - 1)];
        const PeqBand& values = editor_.band(band);
        SetTextIfChanged(row.frequency, FormatFrequency(values.frequency));
        row.gain->setValue(values.gain);
        row.q->setValue(values.q);
        row.flat->setChecked(editor_.flatBox(band));
        // A band ticked FLAT keeps its values until it is switched on again.
        const bool editable = !editor_.flatBox(band);
        for (QLineEdit* box : {static_cast<QLineEdit*>(row.frequency),
                               static_cast<QLineEdit*>(row.gain), static_cast<QLineEdit*>(row.q)}) {
            box->setEnabled(editable);
            static_cast<EntryBox*>(box)->setHighlighted(band == selected);
        }
    }

    const PeqBand& values = editor_.band(selected);
    SetTextIfChanged(selectedFrequency_, FormatFrequency(values.frequency));
    selectedGain_->setValue(values.gain);
    selectedQ_->setValue(values.q);
    for (QWidget* box : {static_cast<QWidget*>(selectedFrequency_),
                         static_cast<QWidget*>(selectedGain_), static_cast<QWidget*>(selectedQ_)})
        box->setEnabled(!selectedFlat);

    {
        // Blocked because valueChanged would call selectBand, which calls changed and so this
        // function again.
        const QSignalBlocker blocker(bandSelector_);
        bandSelector_->setValue(selected);
    }
    bandNumber_->setText(QString::number(selected));
    for (int i = 0; i < 3; ++i) {
        QSlider* slider = sliders_[std::size_t(i)];
        slider->setEnabled(!selectedFlat);
        // A slider the person is holding is not moved under the mouse.
        if (!slider->isSliderDown()) {
            const QSignalBlocker blocker(slider);
            slider->setValue(editor_.sliderPosition(static_cast<PeqEditor::Slider>(i)));
        }
    }
}

void PeqWindow::drawCurve()
{
    // The curve goes on trace PeqCurveTrace and band n's marker on trace PeqCurveTrace + n.
    const PeqCurveResult curve = editor_.curve();
    QList<QPointF> points;
    points.reserve(qsizetype(curve.points.size()));
    for (const CurvePoint& point : curve.points)
        points.append({point.frequency, point.level});
    plot_->setTraceColor(PeqCurveTrace, ChannelCurveColor(editor_.channel()));
    plot_->setTracePoints(PeqCurveTrace, points);
    for (int band = 1; band <= BandCount; ++band) {
        QList<QPointF> marker;
        for (const CurvePoint& point : curve.markers[std::size_t(band - 1)])
            marker.append({point.frequency, point.level});
        plot_->setTracePoints(PeqCurveTrace + band, marker);
    }
}

void PeqWindow::retranslate()
{
    title_->setText(tr("PEQ"));
    sliderLabels_[0]->setText(tr("Freq"));
    sliderLabels_[1]->setText(tr("Gain"));
    // "Q" is the same in every language, so it is not translated.
    sliderLabels_[2]->setText(QStringLiteral("Q"));
    rowHeaders_[0]->setText(tr("Freq"));
    rowHeaders_[1]->setText(tr("Gain"));
    rowHeaders_[2]->setText(QStringLiteral("Q"));
    rowHeaders_[3]->setText(tr("FLAT"));
    for (const BandRow& row : rows_)
        row.flat->setText(tr("Flat"));
    zeroDb_->setText(tr("Set 0dB"));

    // Accessible names start with the window caption: with caption C, band 3's frequency box is "C
    // band 3 frequency" and the first slider "C selected band frequency".
    const QString caption = captionText();
    bandSelector_->setAccessibleName(tr("%1 selected band").arg(caption));
    const QString selected[3] = {tr("%1 selected band frequency"), tr("%1 selected band gain"),
                                 tr("%1 selected band Q")};
    const std::array<QWidget*, 3> selectedBoxes = {selectedFrequency_, selectedGain_, selectedQ_};
    for (std::size_t i = 0; i < 3; ++i) {
        const QString name = selected[i].arg(caption);
        sliders_[i]->setAccessibleName(name);
        selectedBoxes[i]->setAccessibleName(tr("%1 value").arg(name));
    }
    for (int band = 1; band <= BandCount; ++band) {
        const BandRow& row = rows_[std::size_t(band - 1)];
        row.frequency->setAccessibleName(tr("%1 band %2 frequency").arg(caption).arg(band));
        row.gain->setAccessibleName(tr("%1 band %2 gain").arg(caption).arg(band));
        row.q->setAccessibleName(tr("%1 band %2 Q").arg(caption).arg(band));
        row.flat->setAccessibleName(tr("%1 band %2 flat").arg(caption).arg(band));
    }
    zeroDb_->setAccessibleName(tr("%1 set every band to 0 dB").arg(caption));
}

} // namespace sorvane
