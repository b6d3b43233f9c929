// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/RemoteSnapshot.h"

#include "curves/PeqCurve.h"
#include "curves/XoverCurve.h"
#include "editors/DelayEditor.h"
#include "editors/LimiterEditor.h"
#include "model/FrequencyTables.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace sorvane
{

namespace
{
// Frequency range of the resampled curves.
constexpr double CurveLowHz = 20.0;
constexpr double CurveHighHz = 20000.0;

QString SlopeText(int slope)
{
    // An invalid slope is sent as an empty string.
    if (!IsValidSlope(slope))
        return {};
    const std::string_view name = SlopeNameOf(slope);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The curve read at log-spaced frequencies, between its own points on the log
// frequency scale; beyond its ends it holds its end levels.
template <typename Points> QJsonArray Resampled(const Points& points)
{
    QJsonArray out;
    const double span = std::log(CurveHighHz / CurveLowHz);
    for (int i = 0; i < RemoteCurvePoints; ++i) {
        // Worked example with 150 points: i=0 gives 20 Hz, i=149 gives 20000 Hz, and each step
        // multiplies the frequency by about 1.0475.
        const double hz = CurveLowHz * std::exp(span * i / (RemoteCurvePoints - 1));
        // The linear search takes the curve's points in ascending frequency and finds the first at
        // or above hz.
        const auto above = std::find_if(std::begin(points), std::end(points),
                                        [hz](const CurvePoint& p) { return p.frequency >= hz; });
        double level;
        // Below the first point the first level is held; past the last point the last level is
        // held.
        if (above == std::begin(points))
            level = above->level;
        else if (above == std::end(points))
            level = std::prev(above)->level;
        else {
            const CurvePoint& a = *std::prev(above);
            const CurvePoint& b = *above;
            // Interpolation is on log frequency. Example: a = 100 Hz at 0 dB, b = 1000 Hz at 6 dB,
            // hz = 316.2 gives t ≈ 0.5, so 3 dB. With equal frequencies or a non-positive lower
            // one, t is 1 and b's level is used.
            const double t = b.frequency > a.frequency && a.frequency > 0
                                 ? std::log(hz / a.frequency) / std::log(b.frequency / a.frequency)
                                 : 1.0;
            level = a.level + (b.level - a.level) * t;
        }
        // Tenths of a Hz and hundredths of a dB are more than the page draws.
        out.append(QJsonArray{std::round(hz * 10.0) / 10.0, std::round(level * 100.0) / 100.0});
    }
    return out;
}

QString Caption(const GroupSlot& slot, int group)
{
    if (group == SingleDeviceGroup) {
        // The single-device group shows its first member, or its ID box when it has no members. A
        // range group shows its range, for example "ID 1-8".
        const int id = slot.members.empty() ? slot.deviceIdBox : slot.members.front();
        return QStringLiteral("ID %1").arg(id);
    }
    const IdRange range = GroupIdRange(group);
    return QStringLiteral("ID %1-%2").arg(range.low).arg(range.high);
}
} // namespace

bool GroupIsOpen(const AppState& state, int group)
{
    // Only groups 1 through SingleDeviceGroup whose exists flag is FlagOn count as open.
    return group >= 1 && group <= SingleDeviceGroup && state.groups.slot(group).exists == FlagOn;
}

bool GroupIsOnline(const AppState& state, int group)
{
    // A closed group is never reported online, whatever its online flag says.
    if (!GroupIsOpen(state, group))
        return false;
    const GroupSlot& slot = state.groups.slot(group);
    return slot.online == FlagOn;
}

QJsonObject GroupsMessage(const AppState& state, const QString& busyTitle)
{
    QJsonArray groups;
    // Open groups are listed in ascending order; closed ones are left out.
    for (int group = 1; group <= SingleDeviceGroup; ++group) {
        if (!GroupIsOpen(state, group))
            continue;
        const GroupSlot& slot = state.groups.slot(group);
        QJsonArray members;
        for (const std::uint8_t id : slot.members)
            members.append(int(id));
        groups.append(QJsonObject{{"group", group},
                                  {"caption", Caption(slot, group)},
                                  {"online", GroupIsOnline(state, group)},
                                  {"single", group == SingleDeviceGroup},
                                  {"members", members}});
    }
    return {{"type", "groups"}, {"busy", busyTitle}, {"groups", groups}};
}

QJsonObject ChannelMessage(const AppState& state, int group, int channel)
{
    const GroupParams& params = state.params.group(group);
    // The channel is clamped only for indexing; the message reports the channel number as given.
    const auto index = static_cast<std::size_t>(std::clamp(channel, 1, ChannelCount) - 1);
    const ChannelLevel& level = params.levels[index];
    const Limiter& limiter = params.limiter[index];
    const Crossover& xover = params.crossover[index];

    QJsonArray bands;
    std::array<bool, BandCount> flat{};
    for (std::size_t b = 0; b < BandCount; ++b) {
        const PeqBand& band = params.peq[index][b];
        // A band whose bypass is non-zero is flat, both in its "flat" field and in the PEQ curve.
        flat[b] = band.bypass != 0;
        bands.append(QJsonObject{{"frequency", band.frequency},
                                 {"gain", band.gain},
                                 {"q", band.q},
                                 {"flat", flat[b]}});
    }
    const PeqCurveResult peqCurve = PeqCurve(params.peq[index], flat);
    const XoverCurveResult xoverCurve = XoverCurve(
        {xover.lowPassIndex, xover.lowPassSlope, xover.highPassIndex, xover.highPassSlope});

    // Steps from FirstOffStep up mean the limiter is off, sent as a null threshold.
    const bool limiterOn = limiter.thresholdStep < LimiterEditor::FirstOffStep;
    const QJsonValue threshold = limiterOn ? QJsonValue(LimiterEditor::boxValueAt(
                                                 LimiterEditor::Threshold, limiter.thresholdStep))
                                           : QJsonValue(QJsonValue::Null);
    const QJsonObject highPass{{"frequency", XoverFrequencyAt(xover.highPassIndex)},
                               {"slope", SlopeText(xover.highPassSlope)}};
    const QJsonObject lowPass{{"frequency", XoverFrequencyAt(xover.lowPassIndex)},
                              {"slope", SlopeText(xover.lowPassSlope)}};
    // The stored level is divided by 10 and the stored delay by 100. The curves are resampled to
    // RemoteCurvePoints pairs each.
    return {{"type", "channel"},
            {"group", group},
            {"channel", channel},
            {"level", level.level / 10.0},
            {"mute", level.mute == MuteOn},
            {"polarity", (limiter.phaseAndPostGain & PolarityBit) != 0},
            {"delay", params.delay[index] / 100.0},
            {"delayMax", std::round(DelayEditor::MaxStep * DelayEditor::MsPerStep * 100.0) / 100.0},
            {"limiter", threshold},
            {"peq", bands},
            {"xover", QJsonObject{{"highPass", highPass}, {"lowPass", lowPass}}},
            {"curve", QJsonObject{{"peq", Resampled(peqCurve.points)},
                                  {"xover", Resampled(xoverCurve)}}}};
}

QJsonObject MetersMessage(const LevelReadings& levels)
{
    // Meters are always tagged with the single-device group.
    return {{"type", "meters"},           {"group", SingleDeviceGroup}, {"input", levels.input},
            {"high", levels.high},        {"low", levels.low},
            {"temperature", levels.temperature}};
}

QJsonObject HelloMessage(const QString& language, bool allowChanges)
{
    return {{"type", "hello"}, {"language", language}, {"allowChanges", allowChanges}};
}

const QString& TablesText()
{
    // Built once on the first call; later calls return the same text.
    static const QString text = [] {
        const auto array = [](const auto& table) {
            QJsonArray values;
            for (const double f : table)
                values.append(f);
            return values;
        };
        return MessageText({{"type", "tables"},
                            {"frequencyGrid", array(FreqGrid)},
                            {"crossover", array(XoverFreqTable)}});
    }();
    return text;
}

// Compact JSON converted from UTF-8 bytes.
QString MessageText(const QJsonObject& message)
{
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

} // namespace sorvane
