// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/DelayWindow.h"

#include "widgets/EntryBox.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <algorithm>

namespace sorvane
{

namespace
{
// The widest text a box shows is step 340 in millimetres with the sent suffix; the boxes are sized
// to it plus 24 pixels.
constexpr char WidestText[] = "2429.58MM";
// Object names of the three boxes, in the order of Units.
const char* const BoxNames[3] = {"EDIT1", "edit2", "edit3"};
} // namespace

DelayWindow::DelayWindow(Session& session, TopicHelp& help, QWidget* parent)
    : EditorWindow(session, help, HelpTopic::Delay, parent), editor_(session)
{
    setObjectName(QStringLiteral("TForm9"));
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The base class ticks editor_ every 350 ms while the window is shown and the bus is free.
    setSendTimer("Timer1", SendIntervalMs, editor_);

    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setObjectName(QStringLiteral("fctrackbar1"));
    slider_->setRange(0, DelayEditor::MaxStep);
    slider_->setMinimumWidth(340);
    // The filter watches presses, releases and focus loss to keep the editor's held state.
    slider_->installEventFilter(this);
    // Only what the person does counts as a move: actionTriggered comes for
    // the mouse and the keys, not for positions set from the editor.
    connect(slider_, &QAbstractSlider::actionTriggered, this, [this](int action) {
        if (action == QAbstractSlider::SliderNoAction)
            return;
        // The boxes stay highlighted until the mouse or key lets go of the slider.
        setHighlighted(true);
        // A new move clears any earlier limit message.
        showLimit(std::nullopt);
        // When actionTriggered comes, sliderPosition already holds the new position but value does
        // not yet.
        const int step = slider_->sliderPosition();
        // An action that lands on the current step, such as Home at step 0, stores and sends
        // nothing.
        if (step != editor_.step())
            editor_.sliderMoved(step);
    });

    auto* grid = new QGridLayout;
    for (std::size_t i = 0; i < Units.size(); ++i) {
        auto* box = new EntryBox(this);
        box->setObjectName(QString::fromLatin1(BoxNames[i]));
        box->setAlignment(Qt::AlignCenter);
        // Every box is as wide as the widest text, so the layout does not shift as values change.
        box->setFixedWidth(box->fontMetrics().horizontalAdvance(QLatin1String(WidestText)) + 24);
        // For a box, only FocusOut is acted on, to drop text that was typed without Enter.
        box->installEventFilter(this);
        boxes_[i] = box;
        unitLabels_[i] = new QLabel(this);
        grid->addWidget(box, int(i), 0);
        grid->addWidget(unitLabels_[i], int(i), 1);
        // Whatever was typed, the boxes show the delay the slider is at now.
        connect(box, &EntryBox::textEntered, this, [this, unit = Units[i]](const QString& text) {
            const bool taken = editor_.typed(unit, text);
            showEditor(true);
            // The message shows only when the text was a number and was clamped; bad text or a
            // hidden window clears it.
            showLimit(taken && editor_.typedWasLimited() ? std::optional<Unit>(unit)
                                                         : std::nullopt);
        });
    }
    // The empty third column takes the spare width, so the boxes and labels stay at the left.
    grid->setColumnStretch(2, 1);

    // The window's own word on a typed value it could not take as it stood.
    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("DelayStatus"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(status_);
    // OK and Help go at the right end of the row that already holds the status label.
    createOkHelpRow("dxButton1", "dxButton2", buttons);

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize); // a panel, not a resizable window
    layout->addWidget(slider_);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    // Editor changes, such as the sent suffixes after a tick, refresh the boxes but leave alone a
    // box being typed in.
    editor_.changed = [this] { showEditor(false); };
}

bool DelayWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == slider_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // While held, the editor sends on every tick until let go.
            editor_.setHeld(true);
            break;
        case QEvent::MouseButtonRelease:
            // The slider is let go only when no button is still down; releasing one of two pressed
            // buttons keeps the hold.
            if (static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
                sliderLetGo();
            break;
        case QEvent::KeyPress:
            // Auto-repeat presses and releases are skipped, so the hold follows the physical key.
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
                editor_.setHeld(true);
            break;
        case QEvent::KeyRelease:
            if (!static_cast<QKeyEvent*>(event)->isAutoRepeat())
                sliderLetGo();
            break;
        case QEvent::FocusOut:
            sliderLetGo(); // the release may go to another window
            break;
        default:
            break;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Leaving a box without Enter drops what was typed.
        for (EntryBox* box : boxes_) {
            // The box shows the editor's value again.
            if (watched == box && box->isModified())
                showEditor(true);
        }
    }
    // Events pass on, so the slider and boxes still receive them.
    return EditorWindow::eventFilter(watched, event);
}

void DelayWindow::sliderLetGo()
{
    editor_.setHeld(false);
    setHighlighted(false);
}

void DelayWindow::setHighlighted(bool highlighted)
{
    for (EntryBox* box : boxes_)
        box->setHighlighted(highlighted);
}

void DelayWindow::showLimit(std::optional<Unit> unit)
{
    limitedUnit_ = unit;
    if (!unit) {
        status_->clear();
        return;
    }
    static const char* const UnitTexts[3] = {"ms", "mm", "ft"};
    // The unit's position in Units picks its text, so UnitTexts must keep the order ms, mm, ft.
    // For example, typing 20 ms shows "Delay limited to 7.08 ms".
    const std::size_t index =
        std::size_t(std::find(Units.begin(), Units.end(), *unit) - Units.begin());
    status_->setText(
        tr("Delay limited to %1 %2")
            .arg(QString::number(editor_.value(*unit), 'f', 2), QLatin1String(UnitTexts[index])));
}

void DelayWindow::load()
{
    showLimit(std::nullopt);
    setHighlighted(false);
    // editor_.load notifies, which runs showEditor(false); the call after it then overwrites every
    // box, typed text included.
    editor_.load(group(), channel());
    showEditor(true);
}

void DelayWindow::showEditor(bool always)
{
    {
        // The slider's signals stay quiet while it follows the editor.
        const QSignalBlocker blocker(slider_);
        slider_->setValue(editor_.step());
    }
    for (std::size_t i = 0; i < Units.size(); ++i) {
        EntryBox* box = boxes_[i];
        const QString text = editor_.text(Units[i]);
        // Unless always is set, only a box with no pending typing and different text is rewritten.
        if (always || (!box->isModified() && box->text() != text))
            box->setText(text);
    }
}

void DelayWindow::retranslate()
{
    unitLabels_[0]->setText(tr("Millisecond"));
    unitLabels_[1]->setText(tr("Millimetre"));
    unitLabels_[2]->setText(tr("Feet"));
    const QString caption = captionText();
    slider_->setAccessibleName(caption);
    boxes_[0]->setAccessibleName(tr("%1 in milliseconds").arg(caption));
    boxes_[1]->setAccessibleName(tr("%1 in millimetres").arg(caption));
    boxes_[2]->setAccessibleName(tr("%1 in feet").arg(caption));
    // Renders the limit message again in the new language.
    showLimit(limitedUnit_);
}

void DelayWindow::showEvent(QShowEvent* event)
{
    // Set before the base class drops pending sends and starts the timer.
    editor_.setShown(true);
    EditorWindow::showEvent(event);
}

void DelayWindow::hideEvent(QHideEvent* event)
{
    // The base class first stops the timer and flushes pending sends. Then moves are refused and
    // any hold ends, so a release missed while hidden cannot leave the slider held.
    EditorWindow::hideEvent(event);
    editor_.setShown(false);
    sliderLetGo();
}

} // namespace sorvane
