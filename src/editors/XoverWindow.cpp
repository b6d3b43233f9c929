// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/XoverWindow.h"

#include "editors/CurvePlots.h"
#include "widgets/EntryBox.h"
#include "widgets/ResponsePlot.h"
#include "widgets/SpinButton.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace sorvane
{

namespace
{
// Each editor change asks for two redraws, so the curve is drawn on the next two 150 ms ticks and
// not at all while nothing changes.
constexpr int CurveIntervalMs = 150;
constexpr int CurveWidth = 2;
// These widths are fixed from the widest texts so that the boxes do not resize as their texts
// change.
constexpr char WidestSlopeName[] = "24dB Link-Riley";
constexpr char WidestFrequency[] = "16.6KHz";
} // namespace

XoverWindow::XoverWindow(Session& session, TopicHelp& help, QWidget* parent)
    : EditorWindow(session, help, HelpTopic::Xover, parent), editor_(session), curveTimer_(this)
{
    setObjectName(QStringLiteral("TForm7"));
    setSendTimer("Timer2", SendIntervalMs, editor_);
    curveTimer_.setObjectName(QStringLiteral("Timer1"));
    curveTimer_.setInterval(CurveIntervalMs);
    // redrawTick() counts the editor's pending redraws down by one and is true only while some
    // remain.
    connect(&curveTimer_, &QTimer::timeout, this, [this] {
        if (editor_.redrawTick())
            drawCurve();
    });

    plot_ = new ResponsePlot(this);
    plot_->setObjectName(QStringLiteral("XXYY"));
    SetUpXoverPlot(*plot_);

    auto* filters = new QHBoxLayout;
    filters->addWidget(buildSection(Side::HighPass, {"GroupBox5", "HIGH_EDIT", "HP_SW", "edit1",
                                                     "Scrollbar1", "Label3", "Label4"}));
    filters->addWidget(buildSection(Side::LowPass, {"GroupBox4", "LOW_EDIT", "LP_SW", "edit2",
                                                    "Scrollbar2", "Label5", "Label6"}));

    QHBoxLayout* buttons = createOkHelpRow("dxButton1", "dxButton2");

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a panel, not a resizable window
    layout->addWidget(plot_, 0, Qt::AlignHCenter);
    layout->addLayout(filters);
    layout->addLayout(buttons);

    // This is set last because showEditor() touches both sections, and editor_.load() and
    // setShown() call it.
    editor_.changed = [this] { showEditor(); };
}

QGroupBox* XoverWindow::buildSection(Side side, const SectionNames& names)
{
    Section& s = section(side);
    s.box = new QGroupBox(this);
    s.box->setObjectName(QString::fromLatin1(names.box));

    s.slopeLabel = new QLabel(s.box);
    s.slopeText = new QLineEdit(s.box);
    s.slopeText->setObjectName(QString::fromLatin1(names.slopeText));
    s.slopeText->setReadOnly(true);
    s.slopeText->setFocusPolicy(Qt::NoFocus);
    s.slopeText->setAlignment(Qt::AlignCenter);
    s.slopeText->setFixedWidth(
        s.slopeText->fontMetrics().horizontalAdvance(QLatin1String(WidestSlopeName)) + 20);
    s.spin = new SpinButton(s.box);
    s.spin->setObjectName(QString::fromLatin1(names.spin));
    // The spin button is made as tall as the slope box beside it.
    s.spin->setFixedHeight(s.slopeText->sizeHint().height());

    s.frequency = new EntryBox(s.box);
    s.frequency->setObjectName(QString::fromLatin1(names.frequency));
    s.frequency->setAlignment(Qt::AlignCenter);
    s.frequency->setFixedWidth(
        s.frequency->fontMetrics().horizontalAdvance(QLatin1String(WidestFrequency)) + 24);

    s.slider = new QSlider(Qt::Horizontal, s.box);
    s.slider->setObjectName(QString::fromLatin1(names.slider));
    s.slider->setPageStep(12); // a third of an octave
    s.slider->setMinimumWidth(160);

    s.lowEnd = new QLabel(s.box);
    s.lowEnd->setObjectName(QString::fromLatin1(names.lowEnd));
    s.highEnd = new QLabel(s.box);
    s.highEnd->setObjectName(QString::fromLatin1(names.highEnd));
    s.highEnd->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto* slopeRow = new QHBoxLayout;
    slopeRow->setSpacing(0);
    slopeRow->addWidget(s.slopeLabel);
    slopeRow->addSpacing(8);
    slopeRow->addWidget(s.slopeText);
    slopeRow->addWidget(s.spin);
    slopeRow->addStretch();

    auto* grid = new QGridLayout(s.box);
    grid->addLayout(slopeRow, 0, 0, 1, 3);
    grid->addWidget(s.slider, 1, 0, 1, 3);
    grid->addWidget(s.lowEnd, 2, 0, Qt::AlignLeft);
    grid->addWidget(s.frequency, 2, 1, Qt::AlignHCenter);
    grid->addWidget(s.highEnd, 2, 2, Qt::AlignRight);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(2, 1);

    // Only what the person does counts as a move: actionTriggered comes for
    // the mouse and the keys, not for positions set from the editor.
    connect(s.slider, &QAbstractSlider::actionTriggered, this, [this, side](int action) {
        Section& moved = section(side);
        // The selector actions and the keys all count, but SliderNoAction does not.
        if (action == QAbstractSlider::SliderNoAction)
            return;
        // When actionTriggered arrives, sliderPosition() already holds the new position while
        // value() still has the old one.
        const int position = moved.slider->sliderPosition();
        // This check keeps a key press at the slider's end from highlighting the box and marking a
        // send.
        if (position == editor_.position(side))
            return; // at its end already
        // The box stays highlighted until the mouse is released or the slider loses focus, as
        // handled in eventFilter().
        moved.frequency->setHighlighted(true);
        // The editor clamps and stores the position, then calls changed. showEditor() then sets
        // range and value again with signals blocked.
        editor_.sliderMoved(side, position);
    });
    connect(s.spin, &SpinButton::upClicked, this,
            [this, side] { editor_.slopeStepped(side, XoverEditor::SlopeStep::Up); });
    connect(s.spin, &SpinButton::downClicked, this,
            [this, side] { editor_.slopeStepped(side, XoverEditor::SlopeStep::Down); });
    // Whatever was typed, the box shows the corner the slider is at now.
    connect(s.frequency, &EntryBox::textEntered, this, [this, side](const QString& text) {
        // The result is ignored. Passing true rewrites the box even when the corner did not
        // change, so rejected text is replaced by the current corner.
        editor_.frequencyTyped(side, text);
        showFrequency(side, true);
    });
    connect(s.frequency, &QLineEdit::textEdited, s.frequency,
            [box = s.frequency] { box->setHighlighted(true); });
    // The filter watches for mouse release and focus changes on both widgets.
    s.slider->installEventFilter(this);
    s.frequency->installEventFilter(this);
    return s.box;
}

bool XoverWindow::eventFilter(QObject* watched, QEvent* event)
{
    for (const Side side : {Side::HighPass, Side::LowPass}) {
        Section& s = section(side);
        if (watched == s.slider) {
            // Only a left-button release ends a drag. The editor sends at once only for the
            // low-pass side.
            if (event->type() == QEvent::MouseButtonRelease &&
                static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
                s.frequency->setHighlighted(false);
                editor_.sliderReleased(side);
            } else if (event->type() == QEvent::FocusOut) {
                s.frequency->setHighlighted(false);
            }
        } else if (watched == s.frequency) {
            if (event->type() == QEvent::FocusIn)
                s.frequency->setHighlighted(true);
            else if (event->type() == QEvent::FocusOut)
                s.frequency->setHighlighted(false);
        }
    }
    // The filter never consumes an event, so every event still reaches the base class.
    return EditorWindow::eventFilter(watched, event);
}

void XoverWindow::load()
{
    for (Section& s : sections_) {
        s.frequency->setHighlighted(false);
        // An empty remembered text forces the next showFrequency() to write the box, even when the
        // loaded corner reads the same.
        s.frequencyShown.clear();
    }
    // editor_.load() calls changed, which runs showEditor(). It sets no redraws, so the curve is
    // drawn here.
    editor_.load(group(), channel());
    drawCurve();
}

void XoverWindow::showEditor()
{
    // Only channels with a low-pass filter show its section.
    section(Side::LowPass).box->setVisible(editor_.showsLowPass());
    for (const Side side : {Side::HighPass, Side::LowPass}) {
        Section& s = section(side);
        s.slopeText->setText(editor_.slopeName(side));
        {
            const QSignalBlocker blocker(s.slider);
            // The range is set before the value, so the value is not clamped against the old
            // range. The blocker keeps these settings from signalling as if they were moves.
            s.slider->setRange(editor_.minimum(side), editor_.maximum(side));
            s.slider->setValue(editor_.position(side));
        }
        // Passing false leaves unchanged text alone, so a slope step does not overwrite what is
        // being typed in the box.
        showFrequency(side, false);
        s.lowEnd->setText(editor_.lowEndText(side));
        s.highEnd->setText(editor_.highEndText(side));
    }
}

void XoverWindow::showFrequency(Side side, bool always)
{
    Section& s = section(side);
    const QString text = editor_.frequencyText(side);
    // frequencyShown is the text last written here, not what the box holds now.
    if (!always && text == s.frequencyShown)
        return;
    s.frequency->setText(text);
    s.frequencyShown = text;
}

void XoverWindow::drawCurve()
{
    plot_->setTraceColor(CurveTrace, ChannelCurveColor(editor_.channel()));
    plot_->setTraceWidth(CurveTrace, CurveWidth);
    plot_->setTracePoints(CurveTrace, editor_.curvePoints());
}

void XoverWindow::retranslate()
{
    section(Side::HighPass).box->setTitle(tr("HIGH PASS FILTER"));
    section(Side::LowPass).box->setTitle(tr("LOW PASS FILTER"));
    for (Section& s : sections_)
        s.slopeLabel->setText(tr("SLOPE"));

    const QString caption = captionText();
    const QString filters[2] = {tr("%1 high-pass").arg(caption), tr("%1 low-pass").arg(caption)};
    for (std::size_t i = 0; i < sections_.size(); ++i) {
        Section& s = sections_[i];
        s.slopeText->setAccessibleName(tr("%1 slope").arg(filters[i]));
        s.spin->setAccessibleName(tr("%1 slope step").arg(filters[i]));
        s.slider->setAccessibleName(tr("%1 frequency").arg(filters[i]));
        s.frequency->setAccessibleName(tr("%1 frequency value").arg(filters[i]));
    }
}

void XoverWindow::showEvent(QShowEvent* event)
{
    // setShown(true) drops pending sends and asks for two redraws. The timer started next draws
    // the first of them after 150 ms.
    editor_.setShown(true);
    curveTimer_.start();
    EditorWindow::showEvent(event);
}

void XoverWindow::hideEvent(QHideEvent* event)
{
    curveTimer_.stop();
    EditorWindow::hideEvent(event);
    // From here on, slider moves and typed corners are ignored. What is still pending is not
    // cleared here.
    editor_.setShown(false);
}

} // namespace sorvane
