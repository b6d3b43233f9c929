// SPDX-License-Identifier: GPL-3.0-or-later
#include "CtlOptions.h"

#include "link/NetworkAddress.h"

#include "link/PortSettings.h"
#include "model/ProgramImage.h"

#include <QFileInfo>
#include <QHostAddress>
#include <QRegularExpression>

namespace sorvane::ctl
{

namespace
{

// Trims the text and reads it as base 10, with both bounds inclusive. For example, " 7 " with
// 1..255 gives 7, while "0x10", "" and "256" give nothing.
std::optional<int> ParseNumber(const QString& text, int low, int high)
{
    bool ok = false;
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// Names the dialog would take: at most 10 plain printable ASCII characters.
bool IsProgramName(const QString& name)
{
    // The limit is ProgramNameLength. An empty name passes, and so does any name made only of
    // characters from space to tilde.
    if (name.size() > ProgramNameLength)
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    }
    return true;
}

// allowed lists the options that take a value for this command. lowestSlot is the smallest --slot
// accepted: 1 for write, which by the help text cannot store into slot 0, the working settings.
struct CommandRules {
    const char* word;
    Command command;
    QStringList allowed; // options with a value, besides --port and --json
    int lowestSlot;
};

// A command is found by an exact, case-sensitive match of the first argument against word.
const QList<CommandRules>& Rules()
{
    static const QList<CommandRules> rules{
        {"scan", Command::Scan, {"--range"}, 0},
        {"read", Command::Read, {"--id", "--slot"}, 0},
        {"write", Command::Write, {"--id", "--slot", "--name"}, 1},
        {"backup", Command::Backup, {"--ids", "--range"}, 0},
        {"restore", Command::Restore, {"--ids"}, 0},
        {"serve", Command::Serve, {"--listen", "--http-port", "--code", "--group", "--osc"}, 0},
    };
    return rules;
}

// Runs after every word is collected. It fills o from values in a fixed order and returns the
// first failing message, or an empty string when everything passes.
QString Check(Options& o, const QMap<QString, QString>& values, const CommandRules& rules)
{
    if (values.contains("--range")) {
        o.range = ParseIdRange(values["--range"]);
        if (!o.range)
            return QStringLiteral("--range wants A-B with 1 <= A <= B <= 255");
    }
    if (values.contains("--ids")) {
        const auto ids = ParseIdList(values["--ids"]);
        if (!ids)
            return QStringLiteral("--ids wants device IDs 1..255 such as 3,7,12-15");
        o.ids = *ids;
    }
    // Checked after both are parsed, so a malformed --ids reports its own message before this
    // conflict is mentioned.
    if (o.range && values.contains("--ids"))
        return QStringLiteral("give --ids or --range, not both");
    // For read and write, --id and --slot are both required. A missing one reads as an empty
    // string, which ParseNumber refuses, so missing and malformed give the same message. For
    // example, write with --slot 0 gets "--slot wants 1..16".
    if (rules.allowed.contains("--id")) {
        const auto id = ParseNumber(values.value("--id"), 1, LastDeviceId);
        if (!id)
            return QStringLiteral("--id wants a device ID 1..255");
        o.id = *id;
        const auto slot = ParseNumber(values.value("--slot"), rules.lowestSlot, LastSlot);
        if (!slot)
            return QStringLiteral("--slot wants %1..16").arg(rules.lowestSlot);
        o.slot = *slot;
    }
    if (values.contains("--name")) {
        if (!IsProgramName(values["--name"]))
            return QStringLiteral("--name wants at most 10 printable ASCII characters");
        o.name = values["--name"];
    }
    // "all", in any case, means every interface. Otherwise only an IPv4 literal is taken, stored
    // in its normalized text form. IPv6 and host names are refused. Whether the address belongs to
    // this computer is not checked here.
    if (values.contains("--listen")) {
        const QString listen = values["--listen"].trimmed();
        QHostAddress address;
        if (listen.compare(QLatin1String("all"), Qt::CaseInsensitive) == 0)
            o.listen.clear();
        else if (address.setAddress(listen) && address.protocol() == QAbstractSocket::IPv4Protocol)
            o.listen = address.toString();
        else
            return QStringLiteral("--listen wants an IPv4 address of this computer, or all");
    }
    // 0 is let through here; the help text says it picks any free port.
    if (values.contains("--http-port")) {
        const auto port = ParseNumber(values["--http-port"], 0, 65535);
        if (!port)
            return QStringLiteral("--http-port wants 1..65535, or 0 for any free port");
        o.httpPort = *port;
    }
    if (values.contains("--osc")) {
        const auto port = ParseNumber(values["--osc"], 1, 65535);
        if (!port)
            return QStringLiteral("--osc wants a UDP port 1..65535");
        o.oscPort = *port;
    }
    if (values.contains("--code")) {
        const auto code = ParseAccessCode(values["--code"]);
        if (!code)
            return QStringLiteral("--code wants 10 letters and digits such as ABCDE-FGHJK "
                                  "(no I, L, O or U)");
        o.code = *code;
    }
    if (values.contains("--group")) {
        const auto group = ParseGroup(values["--group"]);
        if (!group)
            return QStringLiteral("--group wants a group 1..9 or its IDs: 1-32, 33-64, ..., "
                                  "225-255, or 1-255 for the whole bus");
        o.group = *group;
    }
    // scan and serve take no operand; read, write, backup and restore each need exactly one.
    const bool wantsOperand = o.command != Command::Scan && o.command != Command::Serve;
    if (wantsOperand && o.path.isEmpty())
        return QStringLiteral("%1 wants a file or folder").arg(QLatin1String(rules.word));
    if (!wantsOperand && !o.path.isEmpty())
        return QStringLiteral("%1 takes no file").arg(QLatin1String(rules.word));
    // --json is taken as a flag for every command while words are read, so serve refuses it here.
    if (o.command == Command::Serve && o.json)
        return QStringLiteral("serve takes no option --json");
    return {};
}
} // namespace

// Each comma part is one ID or a low-high range. A single number splits into one end, so front and
// back are the same. For example, "3,7,12-15" gives 3,7,12,13,14,15, and "5,3-6" gives 5,3,4,6
// because a repeat keeps its first place. An empty part, as in "3,", or a part like "1-2-3" makes
// the whole list fail.
std::optional<QList<int>> ParseIdList(const QString& text)
{
    QList<int> ids;
    const QStringList parts = text.split(QLatin1Char(','));
    for (const QString& part : parts) {
        const QStringList ends = part.split(QLatin1Char('-'));
        if (ends.size() > 2)
            return std::nullopt;
        const auto low = ParseNumber(ends.front(), 1, LastDeviceId);
        const auto high = ParseNumber(ends.back(), 1, LastDeviceId);
        if (!low || !high || *low > *high)
            return std::nullopt;
        for (int id = *low; id <= *high; ++id) {
            if (!ids.contains(id))
                ids.append(id);
        }
    }
    return ids;
}

// Uppercases the text and removes dashes and spaces, then needs exactly 10 characters, all from
// the alphabet. The result is regrouped five and five, so "abcde fghjk" becomes "ABCDE-FGHJK".
std::optional<QString> ParseAccessCode(const QString& text)
{
    static const QString Alphabet = QStringLiteral("0123456789ABCDEFGHJKMNPQRSTVWXYZ");
    constexpr int Length = 10;
    QString code = text.toUpper();
    code.remove(QLatin1Char('-'));
    code.remove(QLatin1Char(' '));
    if (code.size() != Length)
        return std::nullopt;
    for (const QChar c : code) {
        if (!Alphabet.contains(c))
            return std::nullopt;
    }
    return code.left(Length / 2) + QLatin1Char('-') + code.mid(Length / 2);
}

// A bare number is tried first, so "1" means group 1 and not device ID 1. Otherwise the range must
// equal some group's GroupIdRange exactly, end for end. A range such as "2-40" fits no group and
// gives nothing.
std::optional<int> ParseGroup(const QString& text)
{
    if (const auto number = ParseNumber(text, 1, WholeBusGroup))
        return number;
    const auto range = ParseIdRange(text);
    if (!range)
        return std::nullopt;
    for (int group = 1; group <= WholeBusGroup; ++group) {
        const IdRange ids = GroupIdRange(group);
        if (ids.low == range->low && ids.high == range->high)
            return group;
    }
    return std::nullopt;
}

// Needs exactly one dash, so a single ID like "7" or a spaced "3 - 9" with an extra dash fails.
// Spaces around each number are trimmed by ParseNumber.
std::optional<IdRange> ParseIdRange(const QString& text)
{
    const QStringList ends = text.split(QLatin1Char('-'));
    if (ends.size() != 2)
        return std::nullopt;
    const auto low = ParseNumber(ends[0], 1, LastDeviceId);
    const auto high = ParseNumber(ends[1], 1, LastDeviceId);
    if (!low || !high || *low > *high)
        return std::nullopt;
    return IdRange{static_cast<std::uint8_t>(*low), static_cast<std::uint8_t>(*high)};
}

ParsedOptions ParseOptions(const QStringList& arguments)
{
    ParsedOptions parsed;
    // --help or -h anywhere wins over everything else, even over a bad command, and no error is
    // set. --version counts only as the first word.
    if (arguments.contains("--help") || arguments.contains("-h")) {
        parsed.help = true;
        return parsed;
    }
    if (arguments.value(0) == QLatin1String("--version") || arguments.value(0) == QLatin1String("-v")) {
        parsed.version = true;
        return parsed;
    }
    if (arguments.isEmpty()) {
        parsed.error = QStringLiteral("no command given");
        return parsed;
    }
    const CommandRules* rules = nullptr;
    // At most one candidate can match, since the command words are distinct.
    for (const auto& candidate : Rules()) {
        if (arguments.front() == QLatin1String(candidate.word))
            rules = &candidate;
    }
    if (!rules) {
        parsed.error = QStringLiteral("unknown command \"%1\"").arg(arguments.front());
        return parsed;
    }

    Options o;
    o.command = rules->command;
    QMap<QString, QString> values;
    // --json and --allow-changes are flags. Any word not starting with "--" is the single operand,
    // so "-x" becomes a path. Every other word takes a value after "=" or from the next argument,
    // even if that argument starts with "--": "--id --slot" makes "--slot" the value of --id.
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        QString word = arguments[i];
        if (word == QLatin1String("--json")) {
            o.json = true;
            continue;
        }
        if (word == QLatin1String("--allow-changes")) {
            if (o.command != Command::Serve) {
                parsed.error = QStringLiteral("%1 takes no option %2").arg(rules->word, word);
                return parsed;
            }
            o.allowChanges = true;
            continue;
        }
        if (!word.startsWith(QLatin1String("--"))) {
            if (!o.path.isEmpty()) {
                parsed.error = QStringLiteral("unexpected operand \"%1\"").arg(word);
                return parsed;
            }
            o.path = word;
            continue;
        }
        QString value;
        // "--id=5" splits into "--id" and "5". "--id=" gives an empty value, which the checks
        // later refuse. equals > 0 is always true here, because the word starts with "--".
        const qsizetype equals = word.indexOf(QLatin1Char('='));
        if (equals > 0) {
            value = word.mid(equals + 1);
            word = word.left(equals);
        } else if (i + 1 < arguments.size()) {
            value = arguments[++i];
        } else {
            parsed.error = QStringLiteral("%1 wants a value").arg(word);
            return parsed;
        }
        // --port is accepted by every command, besides the options in the command's allowed list.
        if (word != QLatin1String("--port") && !rules->allowed.contains(word)) {
            parsed.error = QStringLiteral("%1 takes no option %2").arg(rules->word, word);
            return parsed;
        }
        // A repeated option is refused rather than overriding the earlier value, whether it was
        // written with "=" or as a separate value.
        if (values.contains(word)) {
            parsed.error = QStringLiteral("%1 given twice").arg(word);
            return parsed;
        }
        values.insert(word, value);
    }
    // "--port=" or an empty next argument is refused here. Leaving --port out entirely keeps the
    // port empty, which means the program's own setting.
    o.port = values.value("--port");
    if (values.contains("--port") && o.port.isEmpty()) {
        parsed.error = QStringLiteral("--port wants COMn or a device path");
        return parsed;
    }
    // options is set only when Check returns no message. Otherwise the caller gets just the error.
    parsed.error = Check(o, values, *rules);
    if (parsed.error.isEmpty())
        parsed.options = o;
    return parsed;
}

namespace
{
// Shared by UsageText and HelpText, so both show the same command lines.
const char* const CommandLines =
    "Usage: sorvane-ctl scan [--port COMn|PATH] [--range A-B] [--json]\n"
    "  or:  sorvane-ctl read --id N --slot S [--port P] [--json] OUT.Pr2\n"
    "  or:  sorvane-ctl write --id N --slot S [--name NAME] [--port P] [--json] FILE.Pr2\n"
    "  or:  sorvane-ctl backup [--ids LIST|--range A-B] [--port P] [--json] DIR\n"
    "  or:  sorvane-ctl restore [--ids LIST] [--port P] [--json] DIR\n"
    "  or:  sorvane-ctl serve [--port P] [--listen ADDRESS] [--http-port N] [--code CODE]\n"
    "                         [--group G] [--allow-changes] [--osc PORT]\n";
} // namespace

QString UsageText()
{
    return QLatin1String(CommandLines) + QStringLiteral("Try 'sorvane-ctl --help' for more.\n");
}

QString HelpText()
{
    return QLatin1String(CommandLines) +
           QStringLiteral(
               "Scans, reads, writes, backs up and restores the loudspeaker processors on\n"
               "the serial bus from a shell, through the Sorvane program's own link, and\n"
               "serves their web remote without a window.\n"
               "\n"
               "Commands:\n"
               "  scan     list the devices that answer in the range (default 1-255), each\n"
               "           with its current program number and that program's name\n"
               "  read     read slot S of device N into a .Pr2 file; slot 0 is the\n"
               "           working settings\n"
               "  write    store a .Pr2 file into slot S (1..16) of device N, check it by\n"
               "           reading it back, then recall it\n"
               "  backup   save the working settings and every slot in use of each device\n"
               "           into a new or empty folder, with a manifest of the files\n"
               "  restore  write a backup back into its devices, each program checked by\n"
               "           reading it again; the working settings last\n"
               "  serve    the web remote without a window: brings the group online, prints\n"
               "           the addresses a phone or tablet opens and the access code, and\n"
               "           serves until Ctrl-C or SIGTERM, then ends the connections; with\n"
               "           --osc it takes OSC show-control messages too\n"
               "\n"
               "Options:\n"
               "  --port COMn|PATH|tcp://HOST:PORT|rfc2217://HOST:PORT\n"
               "                    the serial port, as the program numbers it, a device\n"
               "                    path, or a serial device server: raw TCP, or Telnet\n"
               "                    COM-port control, which sets the server to 57600 8N1\n"
               "                    (default: the port set in the program, else COM1)\n"
               "  --range A-B       the device IDs to scan, 1 <= A <= B <= 255\n"
               "  --ids LIST        device IDs such as 3,7,12-15\n"
               "  --id N            a device ID, 1..255\n"
               "  --slot S          a program slot, 1..16, or 0 for the working settings\n"
               "  --name NAME       the program name to store, at most 10 ASCII characters\n"
               "                    (default: the name in the file)\n"
               "  --json            print a report in JSON on stdout\n"
               "  --listen ADDRESS  serve: the IPv4 address to listen on (default: all)\n"
               "  --http-port N     serve: the port of the web remote (default 8080; 0 any)\n"
               "  --code CODE       serve: the access code, 10 letters and digits such as\n"
               "                    ABCDE-FGHJK (default: a fresh random one)\n"
               "  --group G         serve: the group brought online, 1..9 or its IDs such as\n"
               "                    33-64 (default 1-255, the whole bus)\n"
               "  --allow-changes   serve: pages may change settings (default: look only)\n"
               "  --osc PORT        serve: take OSC messages on this UDP port too, on the\n"
               "                    --listen address (default: no OSC)\n"
               "  -h, --help        show this help and exit\n"
               "  -v, --version     show the version and exit\n"
               "\n"
               "Exit status: 0 everything done and verified, 1 something failed (one line\n"
               "each on stderr), 2 a wrong command line, 3 the port cannot be opened,\n"
               "130 stopped by Ctrl-C; serve ends with 0 on Ctrl-C, with 1 when it cannot\n"
               "listen.\n");
}

// Four cases. With no --port, the stored port number is used. A network-looking address is
// returned trimmed if it parses, else empty with a reason. "COMn" in any case goes through the
// port catalog. Any other text is a path.
QString ResolvePort(const QString& port, QSettings& settings, QString* reason)
{
    static const QRegularExpression comPattern(QStringLiteral("^COM(\\d{1,3})$"),
                                               QRegularExpression::CaseInsensitiveOption);
    int number = 0;
    if (port.isEmpty()) {
        number = LoadPortNumber(settings);
    } else {
        if (LooksLikeNetworkAddress(port)) {
            if (!ParseNetworkAddress(port) && reason)
                *reason = QStringLiteral("%1 is not a network address such as "
                                         "tcp://192.168.1.50:4001 or rfc2217://host:4001")
                              .arg(port);
            return ParseNetworkAddress(port) ? port.trimmed() : QString();
        }
        const auto match = comPattern.match(port);
        // The serial port takes a bare name as one under /dev.
        if (!match.hasMatch())
            return QFileInfo(port).absoluteFilePath();
        number = match.captured(1).toInt();
    }
    // A number of 0, as from "COM0", skips the catalog. It gives an empty path, and the reason
    // names the port through PortName.
    const QString path = number >= 1 ? PortCatalog(settings).devicePath(number) : QString();
    if (path.isEmpty() && reason)
        *reason = QStringLiteral("%1 names no serial port on this system").arg(PortName(number));
    return path;
}

// The wording depends on whether a port number is stored in the settings. The device path is added
// in parentheses only when one was resolved.
QString PortInUseNote(const QString& port, QSettings& settings, const QString& devicePath)
{
    if (!port.isEmpty())
        return {};
    const QString name = PortName(LoadPortNumber(settings));
    const QString where = devicePath.isEmpty() ? name : QStringLiteral("%1 (%2)").arg(name, devicePath);
    if (PortNumberStored(settings))
        return QStringLiteral("using port %1, the program's setting; --port picks another")
            .arg(where);
    return QStringLiteral("using port %1, as no port is set; set one with --port or in the "
                          "program's COM Setup")
        .arg(where);
}

} // namespace sorvane::ctl
