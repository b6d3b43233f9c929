// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The delay window: the delay slider of one channel and three boxes that show
// it in milliseconds, millimetres and feet, and take a typed value in any of
// them. What the controls do lives in DelayEditor; this window only shows it
// and passes the person's input on. It stays on top of the other windows.

#include "editors/DelayEditor.h"
#include "editors/EditorWindow.h"

#include <array>
#include <optional>

class QLabel;
class QSlider;

namespace sorvane
{

class EntryBox;

class DelayWindow : public EditorWindow
{
    Q_OBJECT
public:
    DelayWindow(Session& session, TopicHelp& help, QWidget* parent = nullptr);

    DelayEditor& editor() { return editor_; }

protected:
    void load() override;
    void retranslate() override;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int SendIntervalMs = DelayEditor::TickMs;

    using Unit = DelayEditor::Unit;
    static constexpr std::array<Unit, 3> Units = {Unit::Milliseconds, Unit::Millimetres,
                                                  Unit::Feet};

    // Sets the slider and the boxes from the editor. A box the person is
    // typing in keeps what was typed unless `always`.
    void showEditor(bool always);
    void setHighlighted(bool highlighted);
    // The mouse or a key let go of the slider.
    void sliderLetGo();
    // Tells that a typed value was taken to the end of the range, in the
    // unit it was typed in; nothing clears the line.
    void showLimit(std::optional<Unit> unit);

    DelayEditor editor_;
    QSlider* slider_ = nullptr;
    std::array<EntryBox*, 3> boxes_{};
    std::array<QLabel*, 3> unitLabels_{};
    QLabel* status_ = nullptr;
    std::optional<Unit> limitedUnit_;
};

} // namespace sorvane
