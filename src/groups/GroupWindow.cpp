// SPDX-License-Identifier: GPL-3.0-or-later
#include "groups/GroupWindow.h"

#include "editors/LevelDisplay.h"
#include "link/PortSettings.h"
#include "link/WaitPumping.h"
#include "model/ValueCodes.h"
#include "widgets/BarMeter.h"
#include "widgets/Lamp.h"
#include "widgets/NumericBox.h"
#include "widgets/RockerSwitch.h"
#include "widgets/SwitchButton.h"
#include "widgets/Thermometer.h"
#include "widgets/UserPrompts.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>

namespace sorvane
{

namespace
{
// The 32 lamps sit in two rows of 16.
constexpr int LampCount = 32;
constexpr int LampGroups = 8;     // groups 1..8 have the position lamps
constexpr int ScanningGroups = 9; // groups 1..9 scan and go online by range

// Both tables are indexed by channel − 1: channel 1 is the input, 2 is High, 3 is Low. The prefix
// starts each editor button's object name, for example "hi" and "peq" give hi_peq_btn.
const char* const SectionNames[3] = {QT_TRANSLATE_NOOP("sorvane::GroupWindow", "In"),
                                     QT_TRANSLATE_NOOP("sorvane::GroupWindow", "High"),
                                     QT_TRANSLATE_NOOP("sorvane::GroupWindow", "Low")};
const char* const SectionPrefixes[3] = {"Input", "hi", "mi"};

struct ButtonSpec {
    EditorKind kind;
    const char* name; // object name suffix
    const char* text;
};
// buildSection takes 2 buttons from the input table and 6 from the output table, so these counts
// must match the arrays.
const ButtonSpec InputButtons[] = {
    {EditorKind::Gain, "gain", QT_TRANSLATE_NOOP("sorvane::GroupWindow", "Gain")},
    {EditorKind::Crossover, "hpf", QT_TRANSLATE_NOOP("sorvane::GroupWindow", "HPF")}};
const ButtonSpec OutputButtons[] = {
    {EditorKind::Gain, "gain", QT_TRANSLATE_NOOP("sorvane::GroupWindow", "Gain")},
    {EditorKind::Peq, "peq", QT_TRANSLATE_NOOP("sorvane::GroupWindow", "PEQ")},
    {EditorKind::Crossover, "xover", QT_TRANSLATE_NOOP("sorvane::GroupWindow", "Xover")},
    {EditorKind::Delay, "delay", QT_TRANSLATE_NOOP("sorvane::GroupWindow", "Delay")},
    {EditorKind::Limiter, "limit", QT_TRANSLATE_NOOP("sorvane::GroupWindow", "Limit")},
    {EditorKind::Phase, "phase", QT_TRANSLATE_NOOP("sorvane::GroupWindow", "Phase")}};

// The marks are laid out top to bottom beside the bar meters, from Clip down to −30.
const char* const ScaleMarks[] = {"Clip", "0", "-3", "-6", "-12", "-24", "-30"};
const char* const MeterNames[3] = {QT_TRANSLATE_NOOP("sorvane::GroupWindow", "In"),
                                   QT_TRANSLATE_NOOP("sorvane::GroupWindow", "Hi"),
                                   QT_TRANSLATE_NOOP("sorvane::GroupWindow", "Lo")};
} // namespace

// The array gain control's send callback reads the slider when a tick serves it, so the step sent
// is the latest, not the one that first marked the change. Groups up to 9 get Online and Offline,
// groups up to 8 the lamps, and SingleDeviceGroup the ID box and meters.
GroupWindow::GroupWindow(int group, Session& session, UserPrompts& prompts, LevelDisplay& levels,
                         QWidget* parent)
    : QWidget(parent), group_(group), session_(session), prompts_(prompts), levels_(levels),
      arrayGain_([this] { sendArrayGain(ArrayGainControl::GainOf(masterSlider_->value())); }),
      arrayGainTimer_(this)
{
    setObjectName(QStringLiteral("TForm40"));
    setProperty("groupTag", group);

    auto* sections = new QHBoxLayout;
    for (int channel = 1; channel <= 3; ++channel)
        sections->addWidget(buildSection(channel));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sections);
    layout->addWidget(buildArrayGain());

    if (group_ <= ScanningGroups) {
        online_ = new QPushButton(this);
        online_->setObjectName(QStringLiteral("SpeedButton1"));
        offline_ = new QPushButton(this);
        offline_->setObjectName(QStringLiteral("SpeedButton2"));
        auto* row = new QHBoxLayout;
        row->addWidget(online_);
        row->addWidget(offline_);
        row->addStretch();
        layout->addLayout(row);
        connect(online_, &QPushButton::clicked, this,
                [this] { operate([](GroupOperations& operations) { operations.GoOnline(); }); });
        connect(offline_, &QPushButton::clicked, this,
                [this] { operate([](GroupOperations& operations) { operations.GoOffline(); }); });
    }
    if (group_ <= LampGroups)
        layout->addWidget(buildLampPanel());
    if (group_ == SingleDeviceGroup) {
        auto* row = new QHBoxLayout;
        row->addWidget(buildSingleDevicePanel());
        row->addWidget(buildMeterPanel(), 1);
        layout->addLayout(row);
    }
    // Hidden until showOutcome finds that no asked ID answered.
    outcome_ = new QLabel(this);
    outcome_->setObjectName(QStringLiteral("OnlineOutcome"));
    outcome_->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
    outcome_->setWordWrap(true);
    outcome_->hide();
    layout->addWidget(outcome_);
    layout->addStretch();

    arrayGainTimer_.setObjectName(QStringLiteral("ArrayGainTimer"));
    // The timer starts running and then rests once arrayGainTick finds nothing to send and no
    // drag. wakeArrayGainTicks restarts it.
    arrayGainTimer_.setInterval(300);
    connect(&arrayGainTimer_, &QTimer::timeout, this, &GroupWindow::arrayGainTick);
    arrayGainTimer_.start();
    // Every busy change of the bus, whichever window started the operation, re-enables or disables
    // this window's buttons.
    connect(&session_.bus(), &Bus::busyChanged, this, &GroupWindow::updateEntryPoints);
    updateEntryPoints();
    retranslate();
}

GroupWindow::~GroupWindow() = default;

// Buttons fill a two-column grid in table order at row i / 2, so the six output buttons take rows
// 0..2. Row 3 stretches to keep them at the top.
QGroupBox* GroupWindow::buildSection(int channel)
{
    auto* box = new QGroupBox(this);
    sections_[std::size_t(channel - 1)] = box;
    auto* grid = new QGridLayout(box);
    const bool input = channel == 1;
    const auto* specs = input ? InputButtons : OutputButtons;
    const int count = input ? 2 : 6;
    for (int i = 0; i < count; ++i) {
        const ButtonSpec& spec = specs[i];
        auto* button = new QPushButton(box);
        button->setObjectName(QStringLiteral("%1_%2_btn")
                                  .arg(QString::fromLatin1(SectionPrefixes[channel - 1]),
                                       QString::fromLatin1(spec.name)));
        button->setMinimumWidth(64);
        grid->addWidget(button, i / 2, i % 2);
        // Each entry keeps the kind, channel and untranslated text, so retranslate can rebuild the
        // labels and updateEntryPoints can reach every button.
        editorButtons_.push_back({button, spec.kind, channel, spec.text});
        connect(button, &QPushButton::clicked, this,
                [this, kind = spec.kind, channel] { openEditor(kind, channel); });
    }
    grid->setRowStretch(3, 1);
    return box;
}

QWidget* GroupWindow::buildArrayGain()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    arrayGainButton_ = new QPushButton(panel);
    arrayGainButton_->setObjectName(QStringLiteral("matrix_gain_btn"));
    row->addWidget(arrayGainButton_);

    sliderPanel_ = new QWidget(panel);
    auto* sliderRow = new QHBoxLayout(sliderPanel_);
    sliderRow->setContentsMargins(0, 0, 0, 0);
    masterSlider_ = new QSlider(Qt::Horizontal, sliderPanel_);
    masterSlider_->setObjectName(QStringLiteral("Master_ktrack"));
    masterSlider_->setRange(0, ArrayGainControl::MaxStep);
    // Step 700 is 0.0 dB, matching the box's starting value.
    masterSlider_->setValue(ArrayGainControl::MaxStep);
    // One page is 10 steps, which is 1.0 dB, since GainOf divides the step distance from 700 by
    // 10.
    masterSlider_->setPageStep(10);
    masterSlider_->setMinimumWidth(220);
    sliderRow->addWidget(masterSlider_);
    row->addWidget(sliderPanel_, 1);

    valuePanel_ = new QWidget(panel);
    auto* valueRow = new QHBoxLayout(valuePanel_);
    valueRow->setContentsMargins(0, 0, 0, 0);
    masterLabel_ = new QLabel(valuePanel_);
    masterBox_ = new NumericBox(valuePanel_);
    masterBox_->setObjectName(QStringLiteral("master_edit"));
    masterBox_->setRange(-70.0, 0.0);
    masterBox_->setDecimals(1);
    masterBox_->setUnit(QStringLiteral("dB"));
    masterBox_->setValue(0.0);
    mute_ = new SwitchButton(valuePanel_);
    mute_->setObjectName(QStringLiteral("SW1"));
    mute_->setCheckable(true);
    // Muted reads as muted: a red lamp and the word.
    mute_->setIndicatorColor(QColor(230, 40, 40));
    valueRow->addWidget(masterLabel_);
    valueRow->addWidget(masterBox_);
    valueRow->addWidget(mute_);
    row->addWidget(valuePanel_);
    row->addStretch();
    // Both panels keep their space while hidden, so toggling them with the array gain button does
    // not resize the window.
    for (QWidget* hidden : {sliderPanel_, valuePanel_}) {
        QSizePolicy policy = hidden->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        hidden->setSizePolicy(policy);
        hidden->hide();
    }

    connect(arrayGainButton_, &QPushButton::clicked, this, &GroupWindow::toggleArrayGainPanels);
    connect(masterSlider_, &QSlider::sliderPressed, this, [this] {
        arrayGain_.setDragging(true);
        wakeArrayGainTicks();
    });
    // A key step (focus without the mouse down) counts as dragging, so it gets sent. A value set
    // while the slider has no focus only updates the box. For example, step 650 shows (650 − 700)
    // / 10 = −5.0 dB.
    connect(masterSlider_, &QSlider::valueChanged, this, [this](int step) {
        if (masterSlider_->hasFocus() && !masterSlider_->isSliderDown())
            arrayGain_.setDragging(true); // moved with the keyboard
        arrayGain_.sliderChanged();
        wakeArrayGainTicks();
        masterBox_->setValue(ArrayGainControl::GainOf(step));
    });
    // The typed value is marked for sending and turned into a step. The slider is set with its
    // signals blocked, so valueChanged neither marks again nor rewrites the box. The box then
    // shows the step's value rather than the raw typed number.
    connect(masterBox_, &NumericBox::valueEntered, this, [this](double decibels) {
        const int step = arrayGain_.typed(decibels);
        wakeArrayGainTicks();
        const QSignalBlocker blocker(masterSlider_);
        masterSlider_->setValue(step);
        masterBox_->setValue(ArrayGainControl::GainOf(step));
    });
    connect(mute_, &SwitchButton::toggled, this, &GroupWindow::muteChanged);
    return panel;
}

// Lamps are named kid1..kid32. The Search button spans both rows in column 16, after the 16 lamp
// columns.
QWidget* GroupWindow::buildLampPanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("LampPanel"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(2);
    for (int k = 1; k <= LampCount; ++k) {
        auto* lamp = new Lamp(panel);
        lamp->setObjectName(QStringLiteral("kid%1").arg(k));
        lamp->setText(QString::number(k));
        lamps_[std::size_t(k - 1)] = lamp;
        // The lamp must already be in lamps_, because setLampState returns early for a missing
        // lamp.
        setLampState(k, OnlineOutcomeText::LampState::NotAsked);
        grid->addWidget(lamp, (k - 1) / 16, (k - 1) % 16);
    }
    search_ = new QPushButton(panel);
    search_->setObjectName(QStringLiteral("dxButton6"));
    grid->addWidget(search_, 0, 16, 2, 1);
    connect(search_, &QPushButton::clicked, this, [this] {
        operate([](GroupOperations& operations) { operations.Scan(ScanKind::SearchButton); });
    });
    return panel;
}

QWidget* GroupWindow::buildSingleDevicePanel()
{
    auto* panel = new QWidget(this);
    panel->setObjectName(QStringLiteral("ConnectPanel"));
    auto* grid = new QGridLayout(panel);
    grid->setContentsMargins(0, 0, 0, 0);
    idLabel_ = new QLabel(panel);
    idBox_ = new QSpinBox(panel);
    idBox_->setObjectName(QStringLiteral("SpinEdit1"));
    // The ID box starts from the slot's stored ID, so the value survives the window being rebuilt.
    idBox_->setRange(1, 255);
    idBox_->setValue(session_.state.groups.slot(SingleDeviceGroup).deviceIdBox);
    online10_ = new QPushButton(panel);
    online10_->setObjectName(QStringLiteral("SpeedButton3"));
    offline10_ = new QPushButton(panel);
    offline10_->setObjectName(QStringLiteral("SpeedButton4"));
    grid->addWidget(idLabel_, 0, 0);
    grid->addWidget(idBox_, 0, 1);
    grid->addWidget(online10_, 1, 0);
    grid->addWidget(offline10_, 1, 1);
    grid->setRowStretch(2, 1);

    // Both the slot's stored ID and the connect ID follow the box. goOnlineSingle reads
    // deviceIdBox again at every attempt.
    connect(idBox_, &QSpinBox::valueChanged, this, [this](int id) {
        session_.state.groups.slot(SingleDeviceGroup).deviceIdBox = id;
        session_.state.connectId = id;
    });
    connect(online10_, &QPushButton::clicked, this,
            [this] { operate([](GroupOperations& operations) { operations.GoOnlineSingle(); }); });
    connect(offline10_, &QPushButton::clicked, this,
            [this] { operate([](GroupOperations& operations) { operations.GoOfflineSingle(); }); });
    return panel;
}

QWidget* GroupWindow::buildMeterPanel()
{
    auto* panel = new QWidget(this);
    auto* row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    levelSwitch_ = new RockerSwitch(panel);
    levelSwitch_->setObjectName(QStringLiteral("LEVEL_SWITCH"));
    levelSwitch_->setCheckable(true);
    row->addWidget(levelSwitch_, 0, Qt::AlignTop);

    meterPanel_ = new QWidget(panel);
    auto* meters = new QGridLayout(meterPanel_);
    meters->setContentsMargins(0, 0, 0, 0);
    idleGauge_ = new QProgressBar(meterPanel_);
    idleGauge_->setObjectName(QStringLiteral("Gauge1"));
    idleGauge_->setOrientation(Qt::Vertical);
    idleGauge_->setRange(0, 100);
    idleGauge_->setTextVisible(false);
    idleGauge_->setFixedWidth(8);
    // Opaque, so that its climb after a command repaints the gauge alone.
    idleGauge_->setAutoFillBackground(true);
    meters->addWidget(idleGauge_, 0, 0);

    scale_ = new QWidget(meterPanel_);
    scale_->setObjectName(QStringLiteral("Panel13"));
    auto* scaleColumn = new QVBoxLayout(scale_);
    scaleColumn->setContentsMargins(0, 0, 0, 0);
    for (const char* mark : ScaleMarks) {
        auto* label = new QLabel(QString::fromLatin1(mark), scale_);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont small = label->font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        label->setFont(small);
        scaleColumn->addWidget(label);
    }
    meters->addWidget(scale_, 0, 1);
    for (int i = 0; i < 3; ++i) {
        auto* meter = new BarMeter(meterPanel_);
        // The three bars are named LED2..LED4, with labels XCH2..XCH4, for In, Hi and Lo in that
        // order.
        meter->setObjectName(QStringLiteral("LED%1").arg(i + 2));
        meter->setSteps(8);
        meters_[std::size_t(i)] = meter;
        auto* label = new QLabel(meterPanel_);
        label->setObjectName(QStringLiteral("XCH%1").arg(i + 2));
        label->setAlignment(Qt::AlignHCenter);
        meterLabels_[std::size_t(i)] = label;
        meters->addWidget(meter, 0, 2 + i);
        meters->addWidget(label, 1, 2 + i);
    }
    thermometer_ = new Thermometer(meterPanel_);
    thermometer_->setObjectName(QStringLiteral("AD7814B"));
    thermometer_->setRange(0, 140);
    temperature_ = new QLabel(TemperatureText(0), meterPanel_);
    temperature_->setObjectName(QStringLiteral("ad7814A"));
    temperature_->setAlignment(Qt::AlignHCenter);
    // The width is measured on "140℃", the top of the thermometer's 0..140 range, plus 8 pixels,
    // so no reading widens the column.
    temperature_->setMinimumWidth(
        temperature_->fontMetrics().horizontalAdvance(QStringLiteral("140℃")) + 8);
    meters->addWidget(thermometer_, 0, 5);
    meters->addWidget(temperature_, 1, 5);
    row->addWidget(meterPanel_, 1);
    meterPanel_->setMinimumHeight(170);
    // The window keeps its size whether the meters show or not.
    QSizePolicy policy = meterPanel_->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    meterPanel_->setSizePolicy(policy);
    meterPanel_->hide();

    // The switch only tells levels_. The meter panel itself is shown or hidden through showDisplay
    // in levelView.
    connect(levelSwitch_, &RockerSwitch::toggled, this,
            [this](bool on) { levels_.SetLevelDisplay(on); });
    return panel;
}

LevelView GroupWindow::levelView()
{
    // The level display outlives the window; what it is handed checks that
    // the window is still there.
    const QPointer<GroupWindow> self(this);
    LevelView view;
    // exists only checks that the window is alive. visible also requires it to be shown, so hidden
    // windows can be passed over.
    view.exists = [self] { return !self.isNull(); };
    view.visible = [self] { return self && self->isVisible(); };
    view.setMeters = [self](int in, int high, int low) {
        if (!self)
            return;
        self->meters_[0]->setValue(in);
        self->meters_[1]->setValue(high);
        self->meters_[2]->setValue(low);
    };
    // Each poll hands over the same values again; the controls repaint only
    // what changed.
    view.setTemperature = [self](int degrees, const QString& text) {
        if (!self)
            return;
        self->thermometer_->setValue(degrees);
        if (self->temperature_->text() != text)
            self->temperature_->setText(text);
    };
    view.setIdleGauge = [self](int value) {
        if (self)
            self->idleGauge_->setValue(value);
    };
    view.showDisplay = [self](bool on) {
        if (!self)
            return;
        // The switch's signal is blocked so that reflecting the display's state does not call
        // SetLevelDisplay back.
        const QSignalBlocker blocker(self->levelSwitch_);
        self->levelSwitch_->setChecked(on);
        self->meterPanel_->setVisible(on);
    };
    return view;
}

// The level display is turned off and this group made current before the request is emitted.
void GroupWindow::openEditor(EditorKind kind, int channel)
{
    levels_.SetLevelDisplay(false);
    session_.state.groups.current = group_;
    emit editorRequested(kind, channel);
}

// The level display is turned off here too. The visibility of the slider panel alone decides the
// new state of both panels.
void GroupWindow::toggleArrayGainPanels()
{
    levels_.SetLevelDisplay(false);
    const bool show = sliderPanel_->isHidden();
    sliderPanel_->setVisible(show);
    valuePanel_->setVisible(show);
}

void GroupWindow::setArrayGainPosition(int step)
{
    // Setting the control from a device's status must not send anything.
    const LinkMode::MuteScope mute(session_.state.mode);
    masterSlider_->setValue(step);
}

void GroupWindow::arrayGainTick()
{
    // While an operation runs a change waits, its countdown kept.
    if (session_.bus().busy())
        return;
    arrayGain_.tick(masterSlider_->hasFocus());
    // Nothing to send and no drag to watch: the ticks rest until the slider
    // or the box is touched.
    if (arrayGain_.countdown() == 0 && !arrayGain_.dragging() && arrayGainTimer_.isActive()) {
        arrayGainTimer_.stop();
        arrayGainTicksResting_ = true;
    }
}

// Only a timer that the tick itself stopped is restarted. A timer still running keeps its phase,
// so a change never shortens the wait for the current countdown.
void GroupWindow::wakeArrayGainTicks()
{
    if (!arrayGainTicksResting_)
        return;
    arrayGainTicksResting_ = false;
    arrayGainTimer_.start();
}

// EncodeGain gives three bytes, which go out as an ArrayGain command to this window's group rather
// than whichever group is current.
void GroupWindow::sendArrayGain(double decibels)
{
    const GainCode code = EncodeGain(decibels);
    session_.bus().SendCommand(MakeCommand(Cmd::ArrayGain, 0, {code[0], code[1], code[2]}), group_);
}

// Muting disables the slider and box and sends −100 dB. Unmuting sends the slider's gain. The gain
// is sent twice, 20 ms apart, right away rather than through the pacer.
void GroupWindow::muteChanged(bool muted)
{
    masterSlider_->setEnabled(!muted);
    masterBox_->setEnabled(!muted);
    const double gain =
        muted ? ArrayGainControl::MutedGain : ArrayGainControl::GainOf(masterSlider_->value());
    sendArrayGain(gain);
    WaitPumping(20);
    sendArrayGain(gain);
}

GroupView GroupWindow::operationView()
{
    // The window stays until its operation has ended, but what the
    // operation is handed must not count on that.
    const QPointer<GroupWindow> self(this);
    GroupView view;
    view.lampsOff = [self] {
        if (!self)
            return;
        for (int position = 1; position <= LampCount; ++position)
            self->setLampState(position, OnlineOutcomeText::LampState::NotAsked);
    };
    view.lampOn = [self](int position) {
        if (self)
            self->setLampState(position, OnlineOutcomeText::LampState::Answered);
    };
    view.finished = [self](const OnlineOutcome& outcome) {
        if (self)
            self->showOutcome(outcome);
    };
    // The flag passed in is ignored. updateEntryPoints reads the bus's busy state itself.
    view.setBusy = [self](bool) {
        if (self)
            self->updateEntryPoints();
    };
    // Only the editor sections and the array gain controls are switched. The lamps and the
    // single-device buttons are left to updateEntryPoints.
    view.setPanelsEnabled = [self](bool enabled) {
        if (!self)
            return;
        for (QGroupBox* section : self->sections_)
            section->setEnabled(enabled);
        self->arrayGainButton_->setEnabled(enabled);
        self->sliderPanel_->setEnabled(enabled);
        self->valuePanel_->setEnabled(enabled);
    };
    view.portFailed = [self](const QString& text) {
        if (self)
            self->showPortFailure(text);
    };
    return view;
}

// The GroupOperations object lives only for this call, and start returns once the bus has run the
// operation or refused it.
void GroupWindow::operate(const std::function<void(GroupOperations&)>& start)
{
    GroupOperations operations(session_, group_, operationView(), this);
    start(operations);
    // Closed while its operation ran: it closes now that the operation is over.
    if (closeWhenDone_) {
        closeWhenDone_ = false;
        QWidget* frame = parentWidget() ? parentWidget() : this;
        // Queued, so the close comes after this handler has returned. The frame around the window
        // is closed when there is one.
        QMetaObject::invokeMethod(frame, &QWidget::close, Qt::QueuedConnection);
    }
}

void GroupWindow::updateEntryPoints()
{
    // One operation at a time, program-wide: while any runs, nothing here
    // starts another, and no editor opens inside it.
    const bool free = !session_.bus().busy();
    // Each of these buttons exists only in some groups, so the null ones are skipped.
    for (QPushButton* button : {online_, offline_, search_, online10_, offline10_}) {
        if (button)
            button->setEnabled(free);
    }
    for (const auto& entry : editorButtons_)
        entry.button->setEnabled(free);
}

// cancel(this) reports whether an operation started by this window was running.
void GroupWindow::closeEvent(QCloseEvent* event)
{
    if (session_.bus().cancel(this)) {
        // The operation ends at its next step; the window goes after it.
        closeWhenDone_ = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

void GroupWindow::showPortFailure(const QString& text)
{
    prompts_.tell(this, QMessageBox::Critical, OpenFailureCaption(), text);
}

// Positions outside 1..32 are ignored, and so are windows without lamps. The position maps to
// device ID low + position − 1, so with a range starting at 33, position 1 names ID 33.
void GroupWindow::setLampState(int position, OnlineOutcomeText::LampState state)
{
    if (position < 1 || position > LampCount)
        return;
    Lamp* lamp = lamps_[std::size_t(position - 1)];
    if (!lamp)
        return;
    lampStates_[std::size_t(position - 1)] = state;
    lamp->setOn(state == OnlineOutcomeText::LampState::Answered);
    // The lamps are numbered by position; their names give the device.
    const QString name = OnlineOutcomeText::Lamp(GroupIdRange(group_).low + position - 1, state);
    lamp->setToolTip(name);
    lamp->setAccessibleName(name);
}

// Asked IDs that did not answer turn Silent. Answered ones were already lit by lampOn during the
// scan. IDs whose position has no lamp are dropped by setLampState.
void GroupWindow::showOutcome(const OnlineOutcome& outcome)
{
    const IdRange range = GroupIdRange(group_);
    for (int id = outcome.asked.low; id <= outcome.asked.high; ++id) {
        const bool answered = std::find(outcome.answered.begin(), outcome.answered.end(), id) !=
                              outcome.answered.end();
        if (!answered)
            setLampState(id - range.low + 1, OnlineOutcomeText::LampState::Silent);
    }
    const QString text = OnlineOutcomeText::Of(outcome, PortName(session_.state.portNumber));
    outcome_->setText(text);
    // The red line is shown only when nobody answered, while the text itself is always emitted.
    outcome_->setVisible(outcome.answered.empty());
    emit outcomeTold(text);
}

void GroupWindow::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void GroupWindow::retranslate()
{
    for (int i = 0; i < 3; ++i)
        sections_[std::size_t(i)]->setTitle(tr(SectionNames[i]));
    // Accessible names say which group and which block: "Group 3 Low PEQ".
    for (const auto& entry : editorButtons_) {
        entry.button->setText(tr(entry.text));
        const QString block = QCoreApplication::translate(
            EditorCaptionContext, EditorCaptionSource(entry.kind, entry.channel));
        entry.button->setAccessibleName(tr("Group %1 %2").arg(group_).arg(block));
    }
    arrayGainButton_->setAccessibleName(tr("Group %1 show array gain").arg(group_));
    masterSlider_->setAccessibleName(tr("Group %1 array gain").arg(group_));
    masterBox_->setAccessibleName(tr("Group %1 array gain value").arg(group_));
    mute_->setAccessibleName(tr("Group %1 mute").arg(group_));
    for (QPushButton* button : {online_, online10_}) {
        if (button)
            button->setAccessibleName(tr("Group %1 online").arg(group_));
    }
    for (QPushButton* button : {offline_, offline10_}) {
        if (button)
            button->setAccessibleName(tr("Group %1 offline").arg(group_));
    }
    if (search_)
        search_->setAccessibleName(tr("Group %1 search").arg(group_));
    if (idBox_)
        idBox_->setAccessibleName(tr("Group %1 device ID").arg(group_));
    if (levelSwitch_)
        levelSwitch_->setAccessibleName(tr("Group %1 level display").arg(group_));
    // The "single device" context lets translators word the single-device window's label
    // differently.
    arrayGainButton_->setText(group_ == SingleDeviceGroup ? tr("Array Gain", "single device")
                                                          : tr("Array Gain"));
    masterLabel_->setText(group_ == SingleDeviceGroup ? tr("Array Gain", "single device")
                                                      : tr("Array Gain"));
    mute_->setStateTexts(tr("Muted"), tr("Mute"));
    if (online_) {
        online_->setText(tr("Online"));
        offline_->setText(tr("Offline"));
    }
    if (search_)
        search_->setText(tr("Search"));
    // Each lamp's stored state is applied again, so its tooltip and accessible name follow the new
    // language.
    for (int position = 1; position <= LampCount; ++position)
        setLampState(position, lampStates_[std::size_t(position - 1)]);
    // online10_ exists only in the single-device window, and there the ID label and meter labels
    // exist too.
    if (online10_) {
        online10_->setText(tr("Online"));
        offline10_->setText(tr("Offline"));
        idLabel_->setText(tr("ID:"));
        for (int i = 0; i < 3; ++i)
            meterLabels_[std::size_t(i)]->setText(tr(MeterNames[i]));
    }
}

} // namespace sorvane
