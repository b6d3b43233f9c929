// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The parametric-EQ window: the response plot with a marker per band, the
// band selector with the selected band's three sliders and boxes, a row of
// boxes and a FLAT box per band, and "Set 0dB". All it does goes through the
// PeqEditor it owns.

#include "editors/EditorWindow.h"
#include "editors/PeqEditor.h"

#include <array>

class QCheckBox;
class QLabel;
class QSlider;

namespace sorvane
{

class EntryBox;
class NumericBox;
class ResponsePlot;

class PeqWindow : public EditorWindow
{
    Q_OBJECT
public:
    PeqWindow(Session& session, TopicHelp& help, QWidget* parent = nullptr);

    PeqEditor& editor() { return editor_; }
    // Where each band's marker sits on the plot, in plot pixels.
    std::array<QPointF, BandCount> markerCentres() const;

protected:
    void load() override;
    void store() override { editor_.store(); }
    void retranslate() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct BandRow {
        QLabel* number = nullptr;
        EntryBox* frequency = nullptr;
        NumericBox* gain = nullptr;
        NumericBox* q = nullptr;
        QCheckBox* flat = nullptr;
    };

    QWidget* buildSelectedBand();
    QWidget* buildBandRows();
    void wirePlot();
    void showValues();
    void showTypedFrequency(EntryBox* box, int band);
    void drawCurve();
    void plotMoved(QPointF pixel, QPointF value, Qt::MouseButtons buttons);

    PeqEditor editor_;
    ResponsePlot* plot_ = nullptr;
    QLabel* title_ = nullptr;
    QSlider* bandSelector_ = nullptr;
    QLabel* bandNumber_ = nullptr;
    std::array<QLabel*, 3> sliderLabels_{};
    std::array<QSlider*, 3> sliders_{};
    EntryBox* selectedFrequency_ = nullptr;
    NumericBox* selectedGain_ = nullptr;
    NumericBox* selectedQ_ = nullptr;
    std::array<QLabel*, 4> rowHeaders_{};
    std::array<BandRow, BandCount> rows_{};
    QPushButton* zeroDb_ = nullptr;
};

} // namespace sorvane
