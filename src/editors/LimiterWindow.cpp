// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/LimiterWindow.h"

#include "editors/CurvePlots.h"
#include "widgets/NumericBox.h"
#include "widgets/ResponsePlot.h"
#include "widgets/SwitchButton.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace sorvane
{

namespace
{

// Builds the limiter panel: a titled transfer-curve plot beside a grid that holds an on/off switch
// and one slider, value box and optional unit label for each limiter control, with an OK and help
// row below. Input flows one way: slider actions, slider releases caught by the event filter,
// typed box values and switch clicks all go to the LimiterEditor. The editor answers through its
// changed hook, and showEditor then sets every widget from the editor and redraws the curve.
// RowSetUps supplies each row's object names, unit text and page step in the editor's Control
// order.
struct RowSetUp {
    const char* slider;
    const char* box;
    const char* unit; // beside the box; the threshold box carries its own
    int pageStep;
};
// One entry per control, read by the loop counter that is also cast to Control, so the order here
// must follow Control's numbering; an empty unit adds no label.
const RowSetUp RowSetUps[LimiterEditor::ControlCount] = {
    {"fctrackbar1", "edit1", "", 3},        {"fctrackbar2", "edit2", "ms", 10},
    {"fctrackbar3", "edit3", "dB/sec", 50}, {"fctrackbar4", "edit4", "dB/sec", 50},
    {"fctrackbar5", "edit5", "dB", 1},
};
} // namespace

LimiterWindow::LimiterWindow(Session& session, TopicHelp& help, QWidget* parent)
    : EditorWindow(session, help, HelpTopic::Limit, parent), editor_(session)
{
    setObjectName(QStringLiteral("TForm11"));
    // The editor is handed to the window's send timer at the editor's own TickMs interval.
    setSendTimer("Timer1", SendIntervalMs, editor_);

    title_ = new QLabel(this);
    QFont bold = title_->font();
    bold.setBold(true);
    title_->setFont(bold);
    plot_ = new ResponsePlot(this);
    plot_->setObjectName(QStringLiteral("xxyy"));
    SetUpLimiterPlot(*plot_);

    auto* curve = new QVBoxLayout;
    curve->addWidget(title_, 0, Qt::AlignHCenter);
    curve->addWidget(plot_);
    curve->addStretch();

    auto* top = new QHBoxLayout;
    top->addLayout(curve);
    // The controls panel takes the spare width (stretch 1); the plot column keeps its natural
    // size.
    top->addWidget(buildControls(), 1);

    QHBoxLayout* buttons = createOkHelpRow("dxButton1", "dxButton2");

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a panel, not a resizable window
    layout->addLayout(top);
    layout->addLayout(buttons);

    // Hooked last, once switch_, rows_ and plot_ all exist, because showEditor writes to each of
    // them and an earlier call would reach null pointers.
    editor_.changed = [this] { showEditor(); };
}

QWidget* LimiterWindow::buildControls()
{
    auto* panel = new QWidget(this);
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);

    switch_ = new SwitchButton(panel);
    switch_->setObjectName(QStringLiteral("SW1"));
    grid->addWidget(switch_, 0, 1, Qt::AlignLeft);
    // Only clicks reach the editor; showEditor sets the switch's state with its signals blocked.
    connect(switch_, &SwitchButton::clicked, this, [this](bool on) { editor_.switchToggled(on); });

    for (int i = 0; i < LimiterEditor::ControlCount; ++i) {
        const auto control = static_cast<Control>(i);
        const RowSetUp& setUp = RowSetUps[i];
        // rows_[i] belongs to Control i, the same index the editor and eventFilter use.
        Row& row = rows_[std::size_t(i)];
        row.label = new QLabel(panel);
        row.slider = new QSlider(Qt::Horizontal, panel);
        row.slider->setObjectName(QString::fromLatin1(setUp.slider));
        // The slider works in the editor's integer positions; the box gets the same two ends
        // converted by boxValueAt, so both span the same range.
        row.slider->setRange(LimiterEditor::minimum(control), LimiterEditor::maximum(control));
        row.slider->setPageStep(setUp.pageStep);
        row.slider->setMinimumWidth(200);
        // Lets eventFilter see this slider's mouse and key releases.
        row.slider->installEventFilter(this);
        row.box = new NumericBox(panel);
        row.box->setObjectName(QString::fromLatin1(setUp.box));
        row.box->setRange(LimiterEditor::boxValueAt(control, LimiterEditor::minimum(control)),
                          LimiterEditor::boxValueAt(control, LimiterEditor::maximum(control)));
        // Only the threshold shows its unit inside the box, with no space; its RowSetUps unit is
        // empty, so it gets no column-3 label.
        if (control == Control::Threshold) {
            row.box->setUnit(QStringLiteral("dB"));
            row.box->setUnitSpaced(false);
        }
        // Grid row 0 holds the switch, so control i sits on row i + 1.
        const int line = i + 1;
        grid->addWidget(row.label, line, 0);
        grid->addWidget(row.slider, line, 1);
        grid->addWidget(row.box, line, 2);
        if (*setUp.unit)
            grid->addWidget(new QLabel(QString::fromLatin1(setUp.unit), panel), line, 3);

        // Actions are the person's doing; positions set from the editor raise none.
        connect(row.slider, &QAbstractSlider::actionTriggered, this,
                [this, control, slider = row.slider](int action) {
                    // When actionTriggered fires, sliderPosition already holds the action's result
                    // but value() does not yet, so the position is what is passed on.
                    if (action != QAbstractSlider::SliderNoAction)
                        editor_.sliderMoved(control, slider->sliderPosition());
                });
        connect(row.box, &NumericBox::valueEntered, this, [this, control, box = row.box](double v) {
            // A value the editor refuses is replaced in the box by the value the editor still
            // holds.
            if (!editor_.valueTyped(control, v))
                box->setValue(editor_.boxValue(control));
        });
    }
    // Column 1 (the sliders) takes spare width, and the empty row after the last control takes
    // spare height so the rows stay packed at the top.
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(LimiterEditor::ControlCount + 1, 1);
    return panel;
}

// A left-button release, or a key release that is not auto-repeat, on one of the sliders tells the
// editor that control was let go; holding a key therefore reports one release. Every event still
// passes to the base filter, whose answer decides whether it is consumed.
bool LimiterWindow::eventFilter(QObject* watched, QEvent* event)
{
    const bool mouseReleased = event->type() == QEvent::MouseButtonRelease &&
                               static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    const bool keyReleased =
        event->type() == QEvent::KeyRelease && !static_cast<QKeyEvent*>(event)->isAutoRepeat();
    if (mouseReleased || keyReleased) {
        for (int i = 0; i < LimiterEditor::ControlCount; ++i) {
            if (watched == rows_[std::size_t(i)].slider)
                editor_.sliderReleased(static_cast<Control>(i));
        }
    }
    return EditorWindow::eventFilter(watched, event);
}

void LimiterWindow::load()
{
    editor_.load(group(), channel());
}

void LimiterWindow::showEditor()
{
    {
        const QSignalBlocker blocker(switch_);
        switch_->setChecked(editor_.isOn());
    }
    for (int i = 0; i < LimiterEditor::ControlCount; ++i) {
        const auto control = static_cast<Control>(i);
        Row& row = rows_[std::size_t(i)];
        {
            const QSignalBlocker blocker(row.slider);
            row.slider->setValue(editor_.position(control));
        }
        row.slider->setEnabled(editor_.isEnabled(control));
        row.box->setEnabled(editor_.isEnabled(control));
        row.box->setValue(editor_.boxValue(control));
        row.box->setHighlighted(editor_.isMoving(control));
    }
    drawCurve();
}

void LimiterWindow::drawCurve()
{
    // The trace colour follows the loaded channel, so switching channels recolours the curve.
    plot_->setTraceColor(CurveTrace, ChannelCurveColor(editor_.channel()));
    plot_->setTracePoints(CurveTrace, editor_.curvePoints());
}

// Sets the fixed texts, then builds accessible names that start with the window caption: with
// caption C the threshold slider is named "C threshold" and its box "C threshold value".
void LimiterWindow::retranslate()
{
    title_->setText(tr("Limit"));
    // The switch says whether the limiter is on or off.
    switch_->setStateTexts(tr("ON"), tr("OFF"));
    // rows_ is indexed straight by Control, which converts implicitly to an array index.
    rows_[Control::Threshold].label->setText(tr("Threshold"));
    rows_[Control::Hold].label->setText(tr("Hold Time"));
    rows_[Control::Attack].label->setText(tr("Attack Time"));
    rows_[Control::Decay].label->setText(tr("Decay Time"));
    rows_[Control::PostGain].label->setText(tr("Post Gain"));

    const QString caption = captionText();
    switch_->setAccessibleName(tr("%1 on or off").arg(caption));
    // Kept in Control order, since entry i names rows_[i].
    const QString what[LimiterEditor::ControlCount] = {tr("%1 threshold"), tr("%1 hold time"),
                                                       tr("%1 attack time"), tr("%1 decay time"),
                                                       tr("%1 post gain")};
    for (int i = 0; i < LimiterEditor::ControlCount; ++i) {
        const QString name = what[i].arg(caption);
        rows_[std::size_t(i)].slider->setAccessibleName(name);
        rows_[std::size_t(i)].box->setAccessibleName(tr("%1 value").arg(name));
    }
}

} // namespace sorvane
