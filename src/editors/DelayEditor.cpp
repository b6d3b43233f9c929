// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/DelayEditor.h"

#include "editors/EditCommand.h"
#include "link/CommandPacket.h"
#include "model/ParameterStore.h"
#include "model/ValueCodes.h"
#include "session/Session.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <optional>

namespace sorvane
{

namespace
{
// Converts stored hundredths of a ms to slider steps. A step is 1/48 ms, about 2.08 hundredths, so
// 708 hundredths gives 339.84, which rounds to step 340.
constexpr double StepsPerHundredth = 0.48;

// Lower case after a change, upper case once sent; milliseconds is also the fallback after the
// switch.
QLatin1String Suffix(DelayEditor::Unit unit, bool sent)
{
    switch (unit) {
    case DelayEditor::Unit::Millimetres:
        return QLatin1String(sent ? "MM" : "mm");
    case DelayEditor::Unit::Feet:
        return QLatin1String(sent ? "FT" : "ft");
    case DelayEditor::Unit::Milliseconds:
        break;
    }
    return QLatin1String(sent ? "MS" : "ms");
}

// A number typed into a box, with or without the box's unit in either case,
// with a dot or a comma.
std::optional<double> ParseTyped(const QString& text, QLatin1String unit)
{
    // With unit "mm", the text "3,5 MM" becomes 3.5: the unit is chopped whatever its case, and
    // the comma becomes a dot. The C locale reads the number regardless of the system locale, and
    // infinities and NaN are refused.
    QString number = text.trimmed();
    if (number.endsWith(unit, Qt::CaseInsensitive))
        number = number.chopped(unit.size()).trimmed();
    number.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = QLocale::c().toDouble(number, &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}
} // namespace

// The pacer has one slot, 0, which holds the delay; whenever the pacer fires it, send() goes out.
DelayEditor::DelayEditor(Session& session)
    : session_(session), pacer_(1, SendPacer::Always(), [this](int) { send(); })
{
}

void DelayEditor::load(int group, int channel)
{
    group_ = group;
    channel_ = std::clamp(channel, 1, ChannelCount);
    const double hundredths = stored();
    // Clamped so that a stored value beyond the slider still loads at an end; for example, 1000
    // hundredths gives 480, which loads as step 340.
    step_ = std::clamp(static_cast<int>(std::lround(hundredths * StepsPerHundredth)), 0, MaxStep);
    sent_ = false;
    // Nothing left from the previous channel or group goes out.
    pacer_.clear();
    notify();
}

void DelayEditor::setShown(bool shown)
{
    shown_ = shown;
}

void DelayEditor::clearPending()
{
    pacer_.clear();
}

void DelayEditor::flushPending()
{
    pacer_.flush();
}

double DelayEditor::value(Unit unit) const
{
    const double ms = milliseconds();
    // 340 steps (7.0833 ms) give 2429.58 mm and about 7.98 ft.
    return unit == Unit::Millimetres ? ms * MmPerMs : unit == Unit::Feet ? ms * FeetPerMs : ms;
}

QString DelayEditor::text(Unit unit) const
{
    return QString::number(value(unit), 'f', 2) + Suffix(unit, sent_);
}

void DelayEditor::sliderMoved(int step)
{
    if (!shown_)
        return;
    moveTo(std::clamp(step, 0, MaxStep));
}

void DelayEditor::setHeld(bool held)
{
    pacer_.setHeld(0, held);
}

bool DelayEditor::typed(Unit unit, const QString& text)
{
    // The text is parsed before the shown check; while the window is hidden, any text gives false.
    const std::optional<double> value = ParseTyped(text, Suffix(unit, false));
    if (!shown_ || !value)
        return false;
    const double ms = unit == Unit::Millimetres ? *value / MmPerMs
                      : unit == Unit::Feet      ? *value / FeetPerMs
                                                : *value;
    // Clamped as a double first: a huge typed value must not overflow the int.
    const double unlimited = std::floor(ms / MsPerStep + 0.5);
    // 100 mm is 0.2915 ms, or 13.99 steps, and rounds to 14. 20 ms is 960 steps and is clamped to
    // 340 with typedLimited_ set; a negative value goes to 0.
    const double nearest = std::clamp(unlimited, 0.0, double(MaxStep));
    typedLimited_ = nearest != unlimited;
    moveTo(static_cast<int>(nearest));
    return true;
}

void DelayEditor::moveTo(int step)
{
    step_ = step;
    sent_ = false;
    // The delay kept is the one the box shows, to the hundredth: step 1
    // (0.0208 ms) shows and keeps 0.02 ms.
    stored() = static_cast<std::uint16_t>(std::lround(milliseconds() * 100.0));
    session_.state.unsavedChanges = FlagOn;
    // Two ticks become pending on slot 0; a later move marks it again.
    pacer_.mark(0, MovedTicks);
    notify();
}

std::uint16_t& DelayEditor::stored()
{
    // Returns a reference into the group's parameter set, so moveTo writes the value in place.
    return session_.state.params.group(group_).delay[std::size_t(ChannelIndex(channel_))];
}

void DelayEditor::tick()
{
    pacer_.tick();
}

void DelayEditor::send()
{
    // The suffixes switch to upper case and the window is told before the frame is built.
    sent_ = true;
    notify();
    // Encoded from the step's exact milliseconds, not from the hundredths kept in the parameter
    // set.
    SendEdit(session_, group_, Cmd::Delay, 0, channel_, EncodeDelay(milliseconds()));
}

void DelayEditor::notify()
{
    // changed may be empty before the window sets it.
    if (changed)
        changed();
}

} // namespace sorvane
