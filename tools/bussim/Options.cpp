// SPDX-License-Identifier: GPL-3.0-or-later
#include "Options.h"

#include "ProgramBytes.h"

#include <QCommandLineParser>
#include <algorithm>
#include <cmath>

namespace sorvane::bussim
{

namespace
{
// Turns the simulator's command line into BusOptions or a one-line error. ParseOptions declares
// the options and handles parse errors, --help, --version and stray positional arguments. Only
// then does Interpret check each value. The checks throw OptionError through Fail, and
// ParseOptions turns it into result.error, so the first bad value ends parsing. --ids is read
// first because RequireSimulated checks every per-device option against it. Per-device options may
// repeat and are kept in the order given.
constexpr int kLastSlot = 16;

// Thrown inside this file only, turned into the one-line error of the result.
struct OptionError {
    QString message;
};

[[noreturn]] void Fail(const QString& message)
{
    throw OptionError{message};
}

// Leading and trailing whitespace is trimmed before conversion, and both bounds are inclusive. The
// error quotes the text as given: " 300" for an ID fails with "a device ID must be a whole number
// from 1 to 255, not ' 300'".
long long ParseInteger(const QString& text, long long low, long long high, const QString& what)
{
    bool ok = false;
    const long long value = text.trimmed().toLongLong(&ok);
    if (!ok || value < low || value > high)
        Fail(QStringLiteral("%1 must be a whole number from %2 to %3, not '%4'")
                 .arg(what)
                 .arg(low)
                 .arg(high)
                 .arg(text));
    return value;
}

// isfinite turns away "inf" and "nan", which would otherwise slip past the range test.
double ParseNumber(const QString& text, double low, double high, const QString& what)
{
    bool ok = false;
    const double value = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < low || value > high)
        Fail(QStringLiteral("%1 must be a number from %2 to %3, not '%4'")
                 .arg(what)
                 .arg(low)
                 .arg(high)
                 .arg(text));
    return value;
}

// ID 0 is refused; the device treats it as addressing nobody.
std::uint8_t ParseId(const QString& text)
{
    return static_cast<std::uint8_t>(ParseInteger(text, 1, 255, QStringLiteral("a device ID")));
}

// "ID:REST" with REST split into at most `parts` - 1 further fields (the last keeps ':').
QStringList SplitFields(const QString& option, const QString& value, int parts)
{
    QStringList fields = value.split(QLatin1Char(':'));
    if (fields.size() > parts) {
        const QStringList tail = fields.mid(parts - 1);
        fields = fields.mid(0, parts - 1);
        fields.append(tail.join(QLatin1Char(':')));
    }
    if (fields.size() != parts)
        Fail(QStringLiteral("--%1 expects %2, not '%3'")
                 .arg(option,
                      parts == 3 ? QStringLiteral("ID:SLOT:VALUE") : QStringLiteral("ID:VALUE"),
                      value));
    return fields;
}

// Empty items are skipped, so "3,,7" gives 3 and 7, while "," alone gives no IDs and fails. A
// repeated ID is an error; the order given is kept.
std::vector<std::uint8_t> ParseIds(const QString& text)
{
    std::vector<std::uint8_t> ids;
    for (const QString& part : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const std::uint8_t id = ParseId(part);
        if (std::find(ids.begin(), ids.end(), id) != ids.end())
            Fail(QStringLiteral("device ID %1 is given twice in --ids").arg(int{id}));
        ids.push_back(id);
    }
    if (ids.empty())
        Fail(QStringLiteral("--ids needs at least one device ID, e.g. --ids 3,7,12"));
    return ids;
}

// The length is checked in characters before the character check, and only printable ASCII
// 0x20..0x7E passes. This makes the Latin-1 conversion exact. The result is padded with spaces to
// kNameSize.
QByteArray PaddedName(const QString& name)
{
    if (name.size() > kNameSize)
        Fail(QStringLiteral("a program name has at most %1 characters: '%2'")
                 .arg(kNameSize)
                 .arg(name));
    for (QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            Fail(QStringLiteral("a program name is plain ASCII: '%1'").arg(name));
    }
    return name.toLatin1().leftJustified(kNameSize, ' ');
}

void RequireSimulated(const BusOptions& options, std::uint8_t id, const QString& option)
{
    if (std::find(options.ids.begin(), options.ids.end(), id) == options.ids.end())
        Fail(
            QStringLiteral("--%1 names device %2, which is not in --ids").arg(option).arg(int{id}));
}

BusOptions Interpret(const QCommandLineParser& parser)
{
    BusOptions options;
    if (!parser.isSet(QStringLiteral("ids")))
        Fail(QStringLiteral("--ids is required, e.g. --ids 3,7,12"));
    options.ids = ParseIds(parser.value(QStringLiteral("ids")));
    options.linkPath = parser.value(QStringLiteral("link"));

    for (const QString& value : parser.values(QStringLiteral("program"))) {
        const QStringList f = SplitFields(QStringLiteral("program"), value, 3);
        // --program allows slot 0 (the working settings); --preset below starts at 1.
        ProgramFileOption program{
            ParseId(f[0]),
            static_cast<int>(ParseInteger(f[1], 0, kLastSlot, QStringLiteral("a slot"))), f[2]};
        RequireSimulated(options, program.id, QStringLiteral("program"));
        options.programFiles.push_back(program);
    }
    for (const QString& value : parser.values(QStringLiteral("preset"))) {
        const QStringList f = SplitFields(QStringLiteral("preset"), value, 3);
        PresetOption preset{
            ParseId(f[0]),
            static_cast<int>(ParseInteger(f[1], 1, kLastSlot, QStringLiteral("a slot"))),
            PaddedName(f[2])};
        RequireSimulated(options, preset.id, QStringLiteral("preset"));
        options.presets.push_back(preset);
    }
    for (const QString& value : parser.values(QStringLiteral("current-program"))) {
        const QStringList f = SplitFields(QStringLiteral("current-program"), value, 2);
        DeviceValueOption current{
            ParseId(f[0]),
            static_cast<int>(ParseInteger(f[1], 0, kLastSlot, QStringLiteral("a program")))};
        RequireSimulated(options, current.id, QStringLiteral("current-program"));
        options.currentPrograms.push_back(current);
    }
    for (const QString& value : parser.values(QStringLiteral("array-gain"))) {
        const QStringList f = SplitFields(QStringLiteral("array-gain"), value, 2);
        // An attenuation; a leading minus sign means the same.
        const double db =
            std::fabs(ParseNumber(f[1], -255.99, 255.99, QStringLiteral("an array gain")));
        const WholeAndHundredths split = SplitHundredths(db);
        ArrayGainOption gain{ParseId(f[0]), split.whole, split.hundredths};
        RequireSimulated(options, gain.id, QStringLiteral("array-gain"));
        options.arrayGains.push_back(gain);
    }
    for (const QString& value : parser.values(QStringLiteral("skip-presence"))) {
        const QStringList f = SplitFields(QStringLiteral("skip-presence"), value, 2);
        DeviceValueOption skip{ParseId(f[0]), static_cast<int>(ParseInteger(
                                                  f[1], 0, 1000000, QStringLiteral("a count")))};
        RequireSimulated(options, skip.id, QStringLiteral("skip-presence"));
        options.skipPresence.push_back(skip);
    }
    // Options that are not given keep their BusOptions defaults, e.g. temperature 25.
    if (parser.isSet(QStringLiteral("temperature")))
        options.temperature = static_cast<std::uint8_t>(ParseInteger(
            parser.value(QStringLiteral("temperature")), 0, 255, QStringLiteral("--temperature")));

    if (parser.isSet(QStringLiteral("latency")))
        options.latencyMs = static_cast<int>(ParseInteger(parser.value(QStringLiteral("latency")),
                                                          0, 60000, QStringLiteral("--latency")));
    options.pace = parser.isSet(QStringLiteral("pace"));
    if (parser.isSet(QStringLiteral("drop")))
        options.dropRate =
            ParseNumber(parser.value(QStringLiteral("drop")), 0, 1, QStringLiteral("--drop"));
    if (parser.isSet(QStringLiteral("corrupt")))
        options.corruptRate =
            ParseNumber(parser.value(QStringLiteral("corrupt")), 0, 1, QStringLiteral("--corrupt"));
    // The upper bound makes every accepted seed fit in 32 bits; without --seed the optional stays
    // empty.
    if (parser.isSet(QStringLiteral("seed")))
        options.seed = static_cast<std::uint32_t>(ParseInteger(
            parser.value(QStringLiteral("seed")), 0, 0xFFFFFFFFLL, QStringLiteral("--seed")));

    // The minimum is 1 because 0 in BusOptions means never hang up.
    if (parser.isSet(QStringLiteral("hangup-after")))
        options.hangupAfterFrames =
            static_cast<int>(ParseInteger(parser.value(QStringLiteral("hangup-after")), 1,
                                          1000000000, QStringLiteral("--hangup-after")));
    if (parser.isSet(QStringLiteral("hangup-for")))
        options.hangupForMs = static_cast<int>(ParseInteger(
            parser.value(QStringLiteral("hangup-for")), 0, 600000, QStringLiteral("--hangup-for")));

    // An empty target results when --log is not given.
    options.logTarget = parser.value(QStringLiteral("log"));
    options.logReplies = parser.isSet(QStringLiteral("log-replies"));
    if (parser.isSet(QStringLiteral("frame-timeout")))
        options.frameTimeoutMs =
            static_cast<int>(ParseInteger(parser.value(QStringLiteral("frame-timeout")), 1, 60000,
                                          QStringLiteral("--frame-timeout")));
    return options;
}
} // namespace

OptionsResult ParseOptions(const QStringList& arguments)
{
    // The checks run in order, and the first that applies returns: parse error, help, version,
    // positional argument, then Interpret. So --help wins even when option values are bad. In the
    // first four cases result.options stays empty.
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Simulated loudspeaker processors on a pseudo-terminal. Prints the line's path as "
        "the first line on stdout; reads control commands on stdin: hangup [MS], "
        "silence ID on|off, drop RATE, quit."));
    parser.addHelpOption();
    parser.addVersionOption();
    const auto value = [&parser](const char* name, const char* help, const char* valueName) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(help),
                                            QString::fromLatin1(valueName)));
    };
    const auto flag = [&parser](const char* name, const char* help) {
        parser.addOption(QCommandLineOption(QString::fromLatin1(name), QString::fromLatin1(help)));
    };
    value("ids", "Device IDs to simulate, e.g. 3,7,12.", "LIST");
    value("link", "Also place a symlink to the line at PATH.", "PATH");
    value("program", "Load a 288-byte program file into SLOT (0 = working settings).",
          "ID:SLOT:FILE");
    value("preset", "Store the new-group settings named NAME in SLOT 1..16.", "ID:SLOT:NAME");
    value("current-program", "Current program number reported by the device.", "ID:N");
    value("array-gain", "Array gain attenuation in dB, e.g. 12.5.", "ID:DB");
    value("temperature", "Temperature byte of the status reply (default 25).", "BYTE");
    value("latency", "Delay before each reply in ms (default 2).", "MS");
    flag("pace", "Write replies at wire speed (57600 baud).");
    value("drop", "Share of replies dropped, 0..1.", "RATE");
    value("corrupt", "Share of replies with one damaged byte, 0..1.", "RATE");
    value("seed", "Seed for the drop and damage choices.", "N");
    value("skip-presence", "Device ID ignores its first N presence queries.", "ID:N");
    value("hangup-after", "Hang up once after receiving N frames.", "N");
    value("hangup-for", "How long a hang-up lasts in ms (default 1000).", "MS");
    value("log", "Log every frame to FILE ('-' for stderr).", "FILE");
    flag("log-replies", "Also log every reply, with whether it was dropped or damaged.");
    value("frame-timeout",
          "A frame still incomplete after this many quiet ms is dropped (default 200).", "MS");

    OptionsResult result;
    if (!parser.parse(arguments)) {
        result.error = parser.errorText();
        return result;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        // The usage line names the program, not the path it was started by.
        result.helpText = parser.helpText();
        // value(0) yields an empty path for an empty list, so the replacement is skipped;
        // otherwise only the first occurrence of the start path is replaced.
        const QString path = arguments.value(0);
        if (!path.isEmpty() && result.helpText.contains(path))
            result.helpText.replace(result.helpText.indexOf(path), path.size(),
                                    QStringLiteral("sorvane-bussim"));
        return result;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        result.versionText = QStringLiteral("sorvane-bussim %1\n").arg(QLatin1String(SORVANE_VERSION));
        return result;
    }
    if (!parser.positionalArguments().isEmpty()) {
        result.error = QStringLiteral("unexpected argument '%1'")
                           .arg(parser.positionalArguments().constFirst());
        return result;
    }
    try {
        result.options = Interpret(parser);
    } catch (const OptionError& error) {
        result.error = error.message;
    }
    return result;
}

} // namespace sorvane::bussim
