// SPDX-License-Identifier: GPL-3.0-or-later
#include "remote/RemoteProtocol.h"

#include "editors/DelayEditor.h"
#include "editors/LevelEditor.h"
#include "editors/LimiterEditor.h"
#include "editors/PeqEditor.h"
#include "editors/XoverEditor.h"
#include "model/FrequencyTables.h"
#include "model/FrequencyText.h"
#include "model/GroupParams.h"
#include "model/GroupTable.h"
#include "model/ValueScales.h"
#include "programs/ProgramMemory.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <optional>

namespace sorvane
{

namespace
{
// Translated in the context "sorvane::RemoteProtocol", so all protocol texts share one translation
// context.
QString Text(const char* text)
{
    return QCoreApplication::translate("sorvane::RemoteProtocol", text);
}

// Reading stops at the first fault; its text is the answer.
class Reader
{
public:
    // Holds a reference: the object must outlive the reader, as the one in ParseRemoteMessage
    // does.
    explicit Reader(const QJsonObject& object) : object_(object) {}

    // A whole number in [low, high]: with 1..4, 3 and 3.0 pass, 2.5 and 5 give "out of range", and
    // a string or missing key gives "missing or of the wrong kind".
    std::optional<int> whole(const char* name, int low, int high)
    {
        const std::optional<double> value = number(name);
        if (!value)
            return std::nullopt;
        // floor equals the value only for whole numbers; both bounds are inclusive.
        if (*value != std::floor(*value) || *value < low || *value > high)
            return outOfRange(name);
        return static_cast<int>(*value);
    }

    std::optional<double> number(const char* name)
    {
        // Only JSON numbers pass; a string such as "3" is of the wrong kind.
        const QJsonValue value = object_.value(QLatin1String(name));
        if (!value.isDouble() || !std::isfinite(value.toDouble()))
            return fail<double>(name);
        return value.toDouble();
    }

    std::optional<bool> flag(const char* name)
    {
        // Only true or false pass; 0 and 1 do not.
        const QJsonValue value = object_.value(QLatin1String(name));
        if (!value.isBool())
            return fail<bool>(name);
        return value.toBool();
    }

    // True only for an explicit null; a missing key reads as undefined, not null.
    bool isNull(const char* name) const { return object_.value(QLatin1String(name)).isNull(); }

    template <typename T> std::optional<T> fail(const char* name)
    {
        // The first fault's text is kept; later faults leave it as it is.
        if (error.isEmpty())
            error = Text("\"%1\" is missing or of the wrong kind").arg(QLatin1String(name));
        return std::nullopt;
    }
    template <typename T = int> std::optional<T> outOfRange(const char* name)
    {
        if (error.isEmpty())
            error = Text("\"%1\" is out of range").arg(QLatin1String(name));
        return std::nullopt;
    }

    QString error;

private:
    const QJsonObject& object_;
};

// A value within [low, high] after the editors' quantisation.
std::optional<double> Within(Reader& reader, double value, double low, double high)
{
    // Written as a negated test, so a NaN fails as well as any value outside the bounds.
    if (!(value >= low && value <= high))
        return reader.outOfRange<double>("value");
    return value;
}

std::optional<RemoteParam> ParamNamed(const QString& name)
{
    static const std::pair<const char*, RemoteParam> names[] = {
        {"level", RemoteParam::Level},
        {"mute", RemoteParam::Mute},
        {"polarity", RemoteParam::Polarity},
        {"delay", RemoteParam::Delay},
        {"limiter", RemoteParam::Limiter},
        {"peqFrequency", RemoteParam::PeqFrequency},
        {"peqGain", RemoteParam::PeqGain},
        {"peqQ", RemoteParam::PeqQ},
        {"peqFlat", RemoteParam::PeqFlat},
        {"highPass", RemoteParam::HighPass},
        {"lowPass", RemoteParam::LowPass},
    };
    // Matching is exact and case-sensitive; any other name gives nullopt.
    for (const auto& [text, param] : names)
        if (name == QLatin1String(text))
            return param;
    return std::nullopt;
}

bool IsPeq(RemoteParam param)
{
    // The four PEQ parameters, the only ones that need a band.
    return param == RemoteParam::PeqFrequency || param == RemoteParam::PeqGain ||
           param == RemoteParam::PeqQ || param == RemoteParam::PeqFlat;
}

// Reads "value" for the parameter into the request; false on a fault.
bool ReadValue(Reader& reader, SetRequest& set)
{
    switch (set.param) {
    case RemoteParam::Mute:
    case RemoteParam::Polarity:
    case RemoteParam::PeqFlat: {
        const auto flag = reader.flag("value");
        // The flag stays defined (false) on a fault; the return reports the fault.
        set.flag = flag.value_or(false);
        return flag.has_value();
    }
    case RemoteParam::Limiter: {
        // An explicit null switches the limiter off; a number is a threshold.
        if (reader.isNull("value")) {
            set.off = true;
            return true;
        }
        const auto value = reader.number("value");
        if (!value)
            return false;
        // Whole dB, as the threshold box takes them.
        const double low = LimiterEditor::boxValueAt(
            LimiterEditor::Threshold, LimiterEditor::minimum(LimiterEditor::Threshold));
        const double high = LimiterEditor::boxValueAt(
            LimiterEditor::Threshold, LimiterEditor::maximum(LimiterEditor::Threshold));
        // Rounded down to whole dB, e.g. -3.7 becomes -4, then checked against the box values at
        // the threshold's minimum and maximum positions.
        const auto dB = Within(reader, std::floor(*value), low, high);
        set.step = static_cast<int>(dB.value_or(0));
        // Both fields carry the dB; apply types set.step into the threshold box.
        set.number = set.step;
        return dB.has_value();
    }
    default:
        break;
    }
    const auto value = reader.number("value");
    if (!value)
        return false;
    std::optional<double> checked;
    switch (set.param) {
    case RemoteParam::Level:
        // Tenths, rounded as the level box rounds what is typed.
        checked = Within(reader, std::floor(*value * 10.0 + 0.5), LevelEditor::MinimumTenths,
                         LevelEditor::MaximumTenths);
        set.step = static_cast<int>(checked.value_or(0));
        // The rounded value back in the caller's units, e.g. 13 tenths gives 1.3.
        set.number = set.step / 10.0;
        break;
    case RemoteParam::Delay:
        // The slider step nearest to the milliseconds, as the box takes them.
        checked = Within(reader, std::floor(*value / DelayEditor::MsPerStep + 0.5), 0,
                         DelayEditor::MaxStep);
        set.step = static_cast<int>(checked.value_or(0));
        // The snapped milliseconds, step times MsPerStep.
        set.number = set.step * DelayEditor::MsPerStep;
        break;
    case RemoteParam::PeqFrequency:
        // The raw value is checked against the grid's ends, then snapped as a typed frequency; on
        // a fault number stays unset.
        checked = Within(reader, *value, FreqGrid.front(), FreqGrid.back());
        if (checked)
            set.number = SnapTypedFrequency(*checked).frequency;
        break;
    case RemoteParam::PeqGain:
        // Requantised first, so the range check is on the value the editors would use.
        checked = Within(reader, RequantiseGain(*value), -PeqMaxGain, PeqMaxGain);
        set.number = checked.value_or(0.0);
        break;
    case RemoteParam::PeqQ:
        // Whole tenths, as the Q slider gives them.
        checked = Within(reader, PeqQFromPosition(*value * 10.0), PeqMinQ, PeqMaxTypedQ);
        set.number = checked.value_or(0.0);
        break;
    case RemoteParam::HighPass:
    case RemoteParam::LowPass:
        // The editor moves the corner to the first table entry of at least this.
        checked = Within(reader, *value, XoverEditor::LowestTypedFrequency, XoverFreqTable.back());
        set.number = checked.value_or(0.0);
        break;
    default:
        break;
    }
    // False when the range check failed.
    return checked.has_value();
}

std::optional<RemoteRequest> ReadRequest(Reader& reader, const QString& type,
                                         const QJsonObject& object)
{
    // The group comes first for every type; a fault there ends the read.
    const auto group = reader.whole("group", 1, GroupCount);
    if (!group)
        return std::nullopt;
    // programs needs only the group.
    if (type == QLatin1String("programs"))
        return ProgramsRequest{*group};
    if (type == QLatin1String("recall")) {
        // recall needs only a slot besides the group, in 1..ProgramSlotCount.
        const auto slot = reader.whole("slot", 1, ProgramSlotCount);
        if (!slot)
            return std::nullopt;
        return RecallRequest{*group, *slot};
    }
    // watch and set both need a channel.
    const auto channel = reader.whole("channel", 1, RemoteChannelCount);
    if (!channel)
        return std::nullopt;
    if (type == QLatin1String("watch"))
        return WatchRequest{*group, *channel};

    SetRequest set;
    set.group = *group;
    set.channel = *channel;
    const QJsonValue param = object.value(QLatin1String("param"));
    const std::optional<RemoteParam> named = ParamNamed(param.toString());
    // A non-string param gives an empty name, which also fails the lookup; both give "Unknown
    // parameter".
    if (!param.isString() || !named) {
        reader.error = Text("Unknown parameter");
        return std::nullopt;
    }
    set.param = *named;
    if (IsPeq(set.param)) {
        // Only PEQ parameters read a band; the others leave set.band as it was.
        const auto band = reader.whole("band", 1, BandCount);
        if (!band)
            return std::nullopt;
        set.band = *band;
    }
    // Checked before the value, so this text wins over any value fault.
    if (set.param == RemoteParam::LowPass && !XoverEditor::HasLowPass(set.channel)) {
        reader.error = Text("This channel has no low-pass filter");
        return std::nullopt;
    }
    if (!ReadValue(reader, set))
        return std::nullopt;
    return set;
}
} // namespace

RemoteMessage ParseRemoteMessage(const QString& text)
{
    RemoteMessage message;
    // The id starts as null, so answers to messages without a usable id carry null.
    message.id = QJsonValue(QJsonValue::Null);
    // The limit counts QString characters (UTF-16 units) and is checked before any parsing.
    if (text.size() > RemoteMessageLimit) {
        message.error = Text("The message is too long");
        return message;
    }
    QJsonParseError parseError{};
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    // Arrays and scalars are rejected as well as malformed JSON.
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        message.error = Text("The message is not a JSON object");
        return message;
    }
    const QJsonObject object = document.object();
    const QJsonValue id = object.value(QLatin1String("id"));
    // Only a finite number is kept as id; a string id leaves it null.
    if (id.isDouble() && std::isfinite(id.toDouble()))
        message.id = id;

    // A missing or non-string type reads as empty and is an unknown type.
    const QString type = object.value(QLatin1String("type")).toString();
    if (type != QLatin1String("watch") && type != QLatin1String("set") &&
        type != QLatin1String("programs") && type != QLatin1String("recall")) {
        message.error = Text("Unknown message type");
        return message;
    }
    Reader reader(object);
    const std::optional<RemoteRequest> request = ReadRequest(reader, type, object);
    if (!request) {
        // The generic text is a fallback for a fault the reader left without words.
        message.error = reader.error.isEmpty() ? Text("Malformed message") : reader.error;
        return message;
    }
    message.request = *request;
    return message;
}

int RequestGroup(const RemoteRequest& request)
{
    // Each request kind has a group field; the lambda reads it from whichever kind is held.
    return std::visit([](const auto& r) { return r.group; }, request);
}

} // namespace sorvane
