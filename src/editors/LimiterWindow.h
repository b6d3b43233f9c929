// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The limiter window: the transfer-curve plot under its title, the on/off
// switch, and a slider with a value box for the threshold, hold time, attack
// and decay rates and post gain. What the controls do lives in LimiterEditor;
// this window only shows it and passes the person's input on.

#include "editors/EditorWindow.h"
#include "editors/LimiterEditor.h"

#include <array>

class QLabel;
class QSlider;

namespace sorvane
{

class NumericBox;
class ResponsePlot;
class SwitchButton;

class LimiterWindow : public EditorWindow
{
    Q_OBJECT
public:
    LimiterWindow(Session& session, TopicHelp& help, QWidget* parent = nullptr);

    LimiterEditor& editor() { return editor_; }

protected:
    void load() override;
    void retranslate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int SendIntervalMs = LimiterEditor::TickMs;
    static constexpr int CurveTrace = 0;

    using Control = LimiterEditor::Control;

    struct Row {
        QLabel* label = nullptr;
        QSlider* slider = nullptr;
        NumericBox* box = nullptr;
    };

    QWidget* buildControls();
    // Sets every control from the editor without their handlers running.
    void showEditor();
    void drawCurve();

    LimiterEditor editor_;
    ResponsePlot* plot_ = nullptr;
    QLabel* title_ = nullptr;
    SwitchButton* switch_ = nullptr;
    std::array<Row, LimiterEditor::ControlCount> rows_{};
};

} // namespace sorvane
