#pragma once

// One group's panel: the In, High and Low sections with their editor
// buttons, the array gain, and per group either the position lamps with
// Search (groups 1..8), Online/Offline (1..9), or the single device's ID box,
// level meters and temperature (group 10).

#include "editors/EditorCaptions.h"
#include "groups/ArrayGainControl.h"
#include "groups/GroupOperations.h"

#include <QTimer>
#include <QWidget>
#include <array>

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QSlider;
class QSpinBox;

namespace sorvane
{

class BarMeter;
class Lamp;
class LevelDisplay;
class NumericBox;
class RockerSwitch;
class SwitchButton;
class Thermometer;
class UserPrompts;
struct LevelView;

class GroupWindow : public QWidget
{
    Q_OBJECT
public:
    GroupWindow(int group, Session& session, UserPrompts& prompts, LevelDisplay& levels,
                QWidget* parent = nullptr);
    ~GroupWindow() override;

    int group() const { return group_; }

    // Sets the array gain slider from a device's status without sending it.
    void setArrayGainPosition(int step);
    // The level display's controls (group 10).
    LevelView levelView();

signals:
    // An editor button: the level display is off, the packet's Type is set.
    void editorRequested(sorvane::EditorKind kind, int channel);

protected:
    void changeEvent(QEvent* event) override;

private:
    QGroupBox* buildSection(int channel);
    QWidget* buildArrayGain();
    QWidget* buildLampPanel();
    QWidget* buildSingleDevicePanel();
    QWidget* buildMeterPanel();
    void retranslate();

    void openEditor(EditorKind kind, int channel);
    void toggleArrayGainPanels();
    void arrayGainTick();
    void sendArrayGain(double decibels);
    void muteChanged(bool muted);
    GroupView operationView();
    void setBusy(bool busy);
    void showPortFailure(const QString& text);

    int group_;
    Session& session_;
    UserPrompts& prompts_;
    LevelDisplay& levels_;
    ArrayGainControl arrayGain_;
    QTimer arrayGainTimer_;

    std::array<QGroupBox*, 3> sections_{};
    struct EditorButton {
        QPushButton* button;
        EditorKind kind;
        int channel;
        const char* text;
    };
    std::vector<EditorButton> editorButtons_;

    QPushButton* arrayGainButton_ = nullptr;
    QWidget* sliderPanel_ = nullptr;
    QWidget* valuePanel_ = nullptr;
    QSlider* masterSlider_ = nullptr;
    NumericBox* masterBox_ = nullptr;
    QLabel* masterLabel_ = nullptr;
    SwitchButton* mute_ = nullptr;

    QPushButton* online_ = nullptr;
    QPushButton* offline_ = nullptr;
    QPushButton* search_ = nullptr;
    std::array<Lamp*, 32> lamps_{};

    QPushButton* online10_ = nullptr;
    QPushButton* offline10_ = nullptr;
    QLabel* idLabel_ = nullptr;
    QSpinBox* idBox_ = nullptr;

    QWidget* meterPanel_ = nullptr;
    RockerSwitch* levelSwitch_ = nullptr;
    QProgressBar* idleGauge_ = nullptr;
    std::array<BarMeter*, 3> meters_{};
    std::array<QLabel*, 3> meterLabels_{};
    QWidget* scale_ = nullptr;
    Thermometer* thermometer_ = nullptr;
    QLabel* temperature_ = nullptr;
};

} // namespace sorvane
