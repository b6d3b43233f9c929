// SPDX-License-Identifier: GPL-3.0-or-later
#include "SetupFileReport.h"

#include "model/FrequencyTables.h"
#include "model/GroupParams.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace sorvane
{

namespace
{
// The order must follow the channel index c used for levels, peq, crossover, delay and limiter,
// since these names become the key prefixes.
const char* const ChannelNames[ChannelCount] = {"In", "High", "Low", "4"};
// Threshold steps from this one up are shown as "off".
constexpr int FirstOffStep = 65;

QVariant Rounded(double value, int decimals)
{
    // Formatting to fixed decimals and parsing back gives a number, not text, so JSON keeps it
    // numeric. For example, 1000.004 with 2 decimals becomes 1000.
    return QString::number(value, 'f', decimals).toDouble();
}
} // namespace

QList<ReportField> DescribeSetup(const ProgramImage& image)
{
    // Starting from the defaults means any field the image does not set keeps its default value.
    GroupParams p = DefaultGroupParams();
    ApplyProgramImage(image, p);

    QList<ReportField> fields;
    fields.append({"name", ProgramName(image)});
    fields.append({"in_use", ProgramIsInUse(image)});
    for (std::size_t c = 0; c < ChannelCount; ++c) {
        const QString ch = QString::fromLatin1(ChannelNames[c]) + QLatin1Char('.');
        auto add = [&](const QString& key, const QVariant& value) {
            fields.append({ch + key, value});
        };

        // The level is kept in tenths of a dB: -45 is shown as -4.5.
        add("level_db", Rounded(p.levels[c].level / 10.0, 1));
        add("mute", p.levels[c].mute != 0);
        for (std::size_t b = 0; b < BandCount; ++b) {
            const auto& band = p.peq[c][b];
            // Bands are numbered from 1 in keys: b = 2 gives "peq3.", hence "High.peq3.gain_db".
            const QString prefix = QStringLiteral("peq%1.").arg(b + 1);
            add(prefix + "frequency_hz", Rounded(band.frequency, 2));
            add(prefix + "gain_db", Rounded(band.gain, 2));
            add(prefix + "q", Rounded(band.q, 2));
            add(prefix + "flat", band.bypass != 0);
        }
        const auto& x = p.crossover[c];
        add("highpass.slope", QString::fromLatin1(SlopeNameOf(x.highPassSlope).data()));
        add("highpass.frequency_hz", XoverFrequencyAt(x.highPassIndex));
        add("lowpass.slope", QString::fromLatin1(SlopeNameOf(x.lowPassSlope).data()));
        add("lowpass.frequency_hz", XoverFrequencyAt(x.lowPassIndex));
        // The delay is kept in hundredths of a millisecond: 708 is shown as 7.08.
        add("delay_ms", Rounded(p.delay[c] / 100.0, 2));

        const auto& l = p.limiter[c];
        // One byte holds both: the polarity bit gives 180 or 0 degrees, and the masked bits less
        // 10 give the post gain, so 13 is shown as 3 dB.
        add("phase_deg", (l.phaseAndPostGain & PolarityBit) ? 180 : 0);
        add("post_gain_db", (l.phaseAndPostGain & PostGainMask) - 10);
        // Steps below 65 map to step minus 60 dB, for example 48 to -12; from 65 up the value
        // becomes the text "off", not a number.
        if (l.thresholdStep >= FirstOffStep)
            add("limiter.threshold_db", QStringLiteral("off"));
        else
            add("limiter.threshold_db", l.thresholdStep - 60);
        add("limiter.hold_ms", l.hold);
        add("limiter.attack_db_per_s", l.attack);
        add("limiter.decay_db_per_s", l.decay);
    }
    return fields;
}

QString FormatValue(const ReportField& field)
{
    // Every field but the name is plain QVariant text; bools print as true or false.
    if (field.key != QLatin1String("name"))
        return field.value.toString();
    // The JSON writer's own escaping: the one-element array ["..."] less its brackets.
    const QByteArray array =
        QJsonDocument(QJsonArray{field.value.toString()}).toJson(QJsonDocument::Compact);
    // For example, Main show becomes ["Main show"], and mid(1, size - 2) keeps "Main show" with
    // its quotes and any escapes.
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

QString FormatField(const ReportField& field)
{
    return field.key + QLatin1String(": ") + FormatValue(field);
}

QJsonObject FieldsToJson(const QList<ReportField>& fields)
{
    // Build the nesting bottom-up: QJsonObject values are copies.
    std::function<void(QJsonObject&, QStringList, const QJsonValue&)> insert =
        [&insert](QJsonObject& object, QStringList path, const QJsonValue& value) {
            const QString head = path.takeFirst();
            if (path.isEmpty()) {
                object.insert(head, value);
                return;
            }
            // The child is copied out, filled and written back, because value() returns a copy. A
            // head that holds a non-object gives an empty object, which then replaces it.
            QJsonObject child = object.value(head).toObject();
            insert(child, path, value);
            object.insert(head, child);
        };
    QJsonObject root;
    for (const auto& field : fields)
        insert(root, field.key.split(QLatin1Char('.')), QJsonValue::fromVariant(field.value));
    return root;
}

QList<QPair<ReportField, ReportField>> DiffSetups(const QList<ReportField>& a,
                                                  const QList<ReportField>& b)
{
    QList<QPair<ReportField, ReportField>> differences;
    // Fields are paired by position, not by key, which holds because both lists come from
    // DescribeSetup in the same order; fields past the shorter list are ignored.
    for (qsizetype i = 0; i < a.size() && i < b.size(); ++i) {
        // The QVariant comparison also tells a threshold of "off" apart from any number.
        if (a[i].value != b[i].value)
            differences.append({a[i], b[i]});
    }
    return differences;
}

} // namespace sorvane
