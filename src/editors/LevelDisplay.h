// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The single-device window's level meters and temperature: polled with the
// level request only while the display is on, the link has carried no other
// command for about five seconds, and no operation runs on the bus. The
// readings are the status replies from the single device itself.

#include "session/ReplyWatch.h"
#include "session/Session.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace sorvane
{

struct LevelView {
    std::function<bool()> exists;                                // a single-device window is open
    std::function<bool()> visible;                               // ... and shown
    std::function<void(int input, int high, int low)> setMeters; // 0..8
    std::function<void(int degrees, const QString& text)> setTemperature;
    std::function<void(int)> setIdleGauge; // 0..100
    std::function<void(bool on)> showDisplay;
};

// The status reply's temperature byte in degrees: up to 128 as it is, above
// that 256 minus the byte.
int TemperatureFromByte(std::uint8_t byte);
QString TemperatureText(int degrees); // "25℃"

class LevelDisplay : public QObject
{
    Q_OBJECT
public:
    explicit LevelDisplay(Session& session, QObject* parent = nullptr);

    void setView(LevelView view) { view_ = std::move(view); }

    void SetLevelDisplay(bool on);
    void ClearLevelDisplay();
    // Stops both timers (the single-device window closes).
    void stop();

    // The two timers' ticks, also called by tests.
    void startTick(); // LEVEL_START, every 50 ms
    void pollTick();  // Level_Disp_time, every 220 ms

    bool polling() const { return pollTimer_.isActive(); }
    bool started() const { return on_; }
    // The two timers; tests hold them and serve the ticks by hand.
    QTimer& startTimer() { return startTimer_; }
    QTimer& pollTimer() { return pollTimer_; }

private:
    bool exists() const { return view_.exists && view_.exists(); }
    bool visible() const { return view_.visible && view_.visible(); }

    void watchStatus();
    // The start ticks rest while they would change nothing: the idle counter
    // full, the poll running, the gauge showing it. A command wakes them.
    void resumeStartTicks();
    void commandSent();

    Session& session_;
    LevelView view_;
    // Status replies of the polled device; the latest since the last request.
    std::unique_ptr<ReplyWatch> statusWatch_;
    int watchedDevice_ = -1;
    std::optional<Reply> fresh_;
    QTimer startTimer_;
    QTimer pollTimer_;
    int noReplyTicks_ = 0;
    bool on_ = false;
};

} // namespace sorvane
