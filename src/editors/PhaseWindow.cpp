// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/PhaseWindow.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace sorvane
{

namespace
{
constexpr int RepeatAfterMs = PhaseEditor::TickMs;
constexpr int MinimumWidth = 220;
} // namespace

// The phase window has no Help button; the gain topic, which covers it, is
// its topic all the same.
PhaseWindow::PhaseWindow(Session& session, TopicHelp& help, QWidget* parent)
    : EditorWindow(session, help, HelpTopic::Gain, parent), editor_(session)
{
    setObjectName(QStringLiteral("PhaseWindow"));
    setSendTimer("Timer1", RepeatAfterMs, editor_);

    normal_ = new QRadioButton(QStringLiteral("0'"), this);
    normal_->setObjectName(QStringLiteral("RadioButton1"));
    inverted_ = new QRadioButton(QStringLiteral("180'"), this);
    inverted_->setObjectName(QStringLiteral("RadioButton2"));

    auto* choices = new QHBoxLayout;
    choices->addStretch();
    choices->addWidget(normal_);
    choices->addSpacing(24);
    choices->addWidget(inverted_);
    choices->addStretch();

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // Wide enough for its caption in the title bar.
    layout->addSpacerItem(new QSpacerItem(MinimumWidth, 0));
    layout->addSpacing(8);
    layout->addLayout(choices);
    layout->addSpacing(8);
    layout->addWidget(createOkButton("dxbutton1"), 0, Qt::AlignHCenter);

    // Clicking the button already chosen sends the byte again.
    connect(normal_, &QAbstractButton::clicked, this, [this] { choose(false); });
    connect(inverted_, &QAbstractButton::clicked, this, [this] { choose(true); });
}

void PhaseWindow::load()
{
    editor_.load(group(), channel());
    (editor_.isInverted() ? inverted_ : normal_)->setChecked(true);
}

void PhaseWindow::retranslate()
{
    // The buttons show "0'" and "180'"; a screen reader says what they set.
    normal_->setAccessibleName(tr("%1 0 degrees").arg(captionText()));
    inverted_->setAccessibleName(tr("%1 180 degrees").arg(captionText()));
}

void PhaseWindow::choose(bool inverted)
{
    editor_.choose(inverted);
    // The repeat goes out on the next tick: a full interval from now.
    sendTimer().start();
}

} // namespace sorvane
