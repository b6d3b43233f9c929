// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The phase window: "0'" and "180'" for one channel's polarity, and OK. A
// choice is sent at once and again 200 ms later (PhaseEditor).

#include "editors/EditorWindow.h"
#include "editors/PhaseEditor.h"

class QRadioButton;

namespace sorvane
{

class PhaseWindow : public EditorWindow
{
    Q_OBJECT
public:
    PhaseWindow(Session& session, TopicHelp& help, QWidget* parent = nullptr);

    PhaseEditor& editor() { return editor_; }

protected:
    void load() override;
    void retranslate() override;

private:
    void choose(bool inverted);

    PhaseEditor editor_;
    QRadioButton* normal_ = nullptr;
    QRadioButton* inverted_ = nullptr;
};

} // namespace sorvane
