// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The level window: one channel's panel at a time, with its caption, a
// vertical level slider, the value box in dB and the mute switch. The panels
// of the other channels are there but hidden. What the controls do lives in
// LevelEditor; this window only shows it and passes the person's input on.

#include "editors/EditorWindow.h"
#include "editors/LevelEditor.h"

#include <array>

class QFrame;
class QLabel;
class QSlider;

namespace sorvane
{

class NumericBox;
class SliderScale;
class SwitchButton;

class LevelWindow : public EditorWindow
{
    Q_OBJECT
public:
    LevelWindow(Session& session, TopicHelp& help, QWidget* parent = nullptr);

    LevelEditor& editor() { return editor_; }

protected:
    void load() override;
    void retranslate() override;

private:
    static constexpr int SendIntervalMs = LevelEditor::TickMs;

    struct Panel {
        QFrame* frame = nullptr;
        QLabel* caption = nullptr;
        QLabel* levelLabel = nullptr;
        QSlider* slider = nullptr;
        SliderScale* scale = nullptr;
        NumericBox* value = nullptr;
        SwitchButton* mute = nullptr;
    };

    QFrame* buildPanel(int channel);
    Panel& panel(int channel) { return panels_[std::size_t(channel - 1)]; }
    // Sets every control from the editor without their handlers running.
    void showEditor();

    LevelEditor editor_;
    std::array<Panel, ChannelCount> panels_;
};

} // namespace sorvane
