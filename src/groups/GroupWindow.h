// SPDX-License-Identifier: GPL-3.0-or-later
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
    // The timer that sends the array gain; tests stop it and tick by hand.
    QTimer& arrayGainTimer() { return arrayGainTimer_; }
    void arrayGainTick();

signals:
    // An editor button: the level display is off, the group is current.
    void editorRequested(sorvane::EditorKind kind, int channel);
    // What the last Online or Search found, for the status bar.
    void outcomeTold(const QString& text);

protected:
    void changeEvent(QEvent* event) override;
    // Closing during the window's own operation cancels it; the window
    // closes once it has ended.
    void closeEvent(QCloseEvent* event) override;

private:
    QGroupBox* buildSection(int channel);
    QWidget* buildArrayGain();
    QWidget* buildLampPanel();
    QWidget* buildSingleDevicePanel();
    QWidget* buildMeterPanel();
    void retranslate();

    void openEditor(EditorKind kind, int channel);
    void toggleArrayGainPanels();
    void sendArrayGain(double decibels);
    void wakeArrayGainTicks();
    void muteChanged(bool muted);
    GroupView operationView();
    // Runs one of the window's operations, for the window.
    void operate(const std::function<void(GroupOperations&)>& start);
    // Online, Offline, Search and the editor buttons: usable while no
    // operation runs on the bus.
    void updateEntryPoints();
    void showPortFailure(const QString& text);
    void showOutcome(const OnlineOutcome& outcome);
    void setLampState(int position, OnlineOutcomeText::LampState state);

    int group_;
    Session& session_;
    UserPrompts& prompts_;
    LevelDisplay& levels_;
    ArrayGainControl arrayGain_;
    QTimer arrayGainTimer_;
    bool arrayGainTicksResting_ = false;
    bool closeWhenDone_ = false;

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
    std::array<OnlineOutcomeText::LampState, 32> lampStates_{};
    QLabel* outcome_ = nullptr; // says so in the window when nobody answered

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
