// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The crossover window: the response plot of one channel's crossover, and
// below it the high-pass section (every channel) and the low-pass section
// (channel 3 only), each with its slope, frequency box and slider. What the
// controls do lives in XoverEditor; this window only shows it and passes the
// person's input on.

#include "editors/EditorWindow.h"
#include "editors/XoverEditor.h"

#include <array>

class QGroupBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace sorvane
{

class EntryBox;
class ResponsePlot;
class SpinButton;

class XoverWindow : public EditorWindow
{
    Q_OBJECT
public:
    XoverWindow(Session& session, TopicHelp& help, QWidget* parent = nullptr);

    XoverEditor& editor() { return editor_; }

protected:
    void load() override;
    void retranslate() override;

    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static constexpr int SendIntervalMs = XoverEditor::TickMs;
    static constexpr int CurveTrace = 0;

    using Side = XoverEditor::Side;

    struct SectionNames {
        const char* box;
        const char* slopeText;
        const char* spin;
        const char* frequency;
        const char* slider;
        const char* lowEnd;
        const char* highEnd;
    };
    struct Section {
        QGroupBox* box = nullptr;
        QLabel* slopeLabel = nullptr;
        QLineEdit* slopeText = nullptr;
        SpinButton* spin = nullptr;
        EntryBox* frequency = nullptr;
        QSlider* slider = nullptr;
        QLabel* lowEnd = nullptr;
        QLabel* highEnd = nullptr;
        QString frequencyShown; // the editor's text last put into the box
    };

    QGroupBox* buildSection(Side side, const SectionNames& names);
    Section& section(Side side) { return sections_[side == Side::LowPass ? 1 : 0]; }
    // Sets every control from the editor without their handlers running. A
    // frequency box is only rewritten when its value changed, so that typing
    // in it is not overwritten by a send of the other side.
    void showEditor();
    void showFrequency(Side side, bool always);
    void drawCurve();

    XoverEditor editor_;
    std::array<Section, 2> sections_;
    ResponsePlot* plot_ = nullptr;
    QTimer curveTimer_;
};

} // namespace sorvane
