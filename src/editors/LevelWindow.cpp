// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/LevelWindow.h"

#include "widgets/NumericBox.h"
#include "widgets/SliderScale.h"
#include "widgets/SwitchButton.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace sorvane
{

namespace
{
// The slider and its scale share this height so the tick labels line up with the ticks.
constexpr int SliderHeight = 220;
constexpr int TenthsPerDecibel = 10;
// The red of the mute lamp while muted.
const QColor MutedColor(230, 40, 40);

// The fader's tick labels: "+6 dB", "0 dB", "-6 dB" ... "-60 dB".
QString TickText(int tenths)
{
    // Integer division of whole-dB tick positions: 60 gives "+6 dB", 0 gives "0 dB" without a
    // sign, -600 gives "-60 dB".
    const int decibels = tenths / TenthsPerDecibel;
    return decibels > 0 ? QStringLiteral("+%1 dB").arg(decibels)
                        : QStringLiteral("%1 dB").arg(decibels);
}
} // namespace

LevelWindow::LevelWindow(Session& session, TopicHelp& help, QWidget* parent)
    : EditorWindow(session, help, HelpTopic::Gain, parent), editor_(session)
{
    setObjectName(QStringLiteral("LevelWindow"));
    // The window's send timer ticks the editor at the editor's own send interval.
    setSendTimer("Timer1", SendIntervalMs, editor_);

    auto* panels = new QHBoxLayout;
    // Every channel gets a panel; showEditor hides all but the editor's channel.
    for (int channel = 1; channel <= ChannelCount; ++channel)
        panels->addWidget(buildPanel(channel));

    QHBoxLayout* buttons = createOkHelpRow("dxButton1", "dxButton2");

    auto* layout = new QVBoxLayout(this);
    // A fixed-size layout lets the window shrink to the one visible panel.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(panels);
    layout->addLayout(buttons);

    // Hooked up after every panel exists, since showEditor touches all of them.
    editor_.changed = [this] { showEditor(); };
}

QFrame* LevelWindow::buildPanel(int channel)
{
    Panel& p = panel(channel);
    p.frame = new QFrame(this);
    p.frame->setObjectName(QStringLiteral("Panel%1").arg(channel));
    p.frame->setFrameShape(QFrame::StyledPanel);

    p.caption = new QLabel(p.frame);
    p.caption->setObjectName(QStringLiteral("XCH%1").arg(channel));
    p.caption->setAlignment(Qt::AlignCenter);
    QFont captionFont = p.caption->font();
    captionFont.setBold(true);
    p.caption->setFont(captionFont);

    p.levelLabel = new QLabel(p.frame);
    p.levelLabel->setAlignment(Qt::AlignCenter);

    p.slider = new QSlider(Qt::Vertical, p.frame);
    p.slider->setObjectName(QStringLiteral("fctrackbar%1").arg(channel));
    p.slider->setRange(LevelEditor::MinimumTenths, LevelEditor::MaximumTenths);
    // Page Up and Page Down move the slider by one dB.
    p.slider->setPageStep(TenthsPerDecibel);
    p.slider->setTickPosition(QSlider::TicksBothSides);
    // Ticks every 6 dB from -60 to +6: eleven marks, labelled by TickText.
    p.slider->setTickInterval(6 * TenthsPerDecibel);
    p.slider->setFixedHeight(SliderHeight);

    p.value = new NumericBox(p.frame);
    p.value->setObjectName(QStringLiteral("edit%1").arg(channel));
    // The box takes the same range as the slider, in dB: -60.0 .. +6.0.
    p.value->setRange(LevelEditor::MinimumTenths / double(TenthsPerDecibel),
                      LevelEditor::MaximumTenths / double(TenthsPerDecibel));
    p.value->setDecimals(1);
    p.value->setUnit(QStringLiteral("dB"));
    p.value->setAlignment(Qt::AlignCenter);

    p.scale = new SliderScale(p.slider, TickText, p.frame);
    p.scale->setObjectName(QStringLiteral("FaderScale%1").arg(channel));
    p.scale->setFixedHeight(SliderHeight);

    p.mute = new SwitchButton(p.frame);
    p.mute->setObjectName(QStringLiteral("SW%1").arg(channel));
    // Muted reads as muted: a red lamp and the word.
    p.mute->setIndicatorColor(MutedColor);

    auto* fader = new QHBoxLayout;
    fader->addStretch();
    fader->addWidget(p.scale);
    fader->addWidget(p.slider);
    fader->addStretch();

    auto* layout = new QVBoxLayout(p.frame);
    layout->addWidget(p.caption);
    layout->addWidget(p.levelLabel);
    layout->addLayout(fader);
    layout->addWidget(p.value);
    layout->addWidget(p.mute, 0, Qt::AlignHCenter);

    // Only what the person does counts: actionTriggered comes for the mouse
    // and the keys, not for positions set from the editor.
    connect(p.slider, &QAbstractSlider::actionTriggered, this, [this, channel](int action) {
        // SliderNoAction is skipped, so that only mouse or keyboard actions count as moves.
        if (action == QAbstractSlider::SliderNoAction)
            return;
        Panel& moved = panel(channel);
        // The box stays highlighted until the next load clears it.
        moved.value->setHighlighted(true);
        // sliderPosition, not value: while actionTriggered runs, the position already holds the
        // action's result but value does not yet.
        editor_.sliderMoved(channel, moved.slider->sliderPosition());
    });
    connect(p.slider, &QAbstractSlider::sliderPressed, this,
            [this, channel] { editor_.sliderTaken(channel); });
    connect(p.value, &NumericBox::valueEntered, this,
            [this, channel](double decibels) { editor_.valueTyped(channel, decibels); });
    connect(p.mute, &QAbstractButton::clicked, this,
            [this, channel](bool on) { editor_.setMuted(channel, on); });
    return p.frame;
}

void LevelWindow::load()
{
    // Highlights from the previous channel or group are cleared before the editor reloads.
    for (Panel& p : panels_)
        p.value->setHighlighted(false);
    editor_.load(group(), channel());
}

void LevelWindow::showEditor()
{
    for (int channel = 1; channel <= ChannelCount; ++channel) {
        Panel& p = panel(channel);
        // Only the editor's channel is shown; the other panels stay built but hidden.
        p.frame->setVisible(channel == editor_.channel());
        const bool muted = editor_.isMuted(channel);
        {
            // The blocker keeps setValue from emitting the slider's signals while it is in scope.
            const QSignalBlocker blocker(p.slider);
            p.slider->setValue(editor_.position(channel));
        }
        p.value->setValue(editor_.decibels(channel));
        p.mute->setChecked(muted);
        // A muted channel's slider and box are disabled, matching valueTyped, which ignores input
        // while muted.
        p.slider->setEnabled(!muted);
        p.value->setEnabled(!muted);
    }
}

void LevelWindow::retranslate()
{
    // Indexed by channel - 1; the array has ChannelCount entries.
    const QString captions[ChannelCount] = {tr("Input"), tr("High"), tr("Low"), tr("Low")};
    for (int channel = 1; channel <= ChannelCount; ++channel) {
        Panel& p = panel(channel);
        p.caption->setText(captions[channel - 1]);
        p.levelLabel->setText(tr("Level"));
        p.mute->setStateTexts(tr("Muted"), tr("Mute"));
        // Accessible names carry the channel number, since every panel has the same visible
        // labels.
        p.slider->setAccessibleName(tr("Channel %1 gain").arg(channel));
        p.value->setAccessibleName(tr("Channel %1 gain value").arg(channel));
        p.mute->setAccessibleName(tr("Channel %1 mute").arg(channel));
    }
}

} // namespace sorvane
