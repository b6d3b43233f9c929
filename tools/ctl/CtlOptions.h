// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The command line of sorvane-ctl: the command, its options and its operands,
// checked before anything touches the port. Exit statuses live here too, so
// the commands and the tests agree on them.

#include "model/GroupTable.h"

#include <QList>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <optional>

namespace sorvane::ctl
{

enum ExitStatus {
    ExitOk = 0,         // everything asked was done and verified
    ExitFailed = 1,     // something asked was not done or not verified
    ExitUsage = 2,      // the command line is wrong; nothing was sent
    ExitPortFailed = 3, // the serial port could not be opened
    ExitStopped = 130,  // Ctrl-C or SIGTERM ended the work early
};

// The highest device ID and program slot a command line or a manifest may name.
inline constexpr int LastDeviceId = 255;
inline constexpr int LastSlot = 16;

enum class Command { Scan, Read, Write, Backup, Restore, Serve };

struct Options {
    Command command = Command::Scan;
    QString port;                 // --port as given; empty: the program's own setting
    std::optional<IdRange> range; // --range
    QList<int> ids;               // --ids, in the order given, no repeats
    int id = 0;                   // --id
    int slot = -1;                // --slot
    std::optional<QString> name;  // --name
    QString path;                 // the file or folder operand
    bool json = false;
    // serve
    QString listen;            // --listen: an IP address; empty for all interfaces
    int httpPort = 8080;       // --http-port, 0 for any free port
    QString code;              // --code as "ABCDE-FGHJK"; empty for a fresh one
    bool allowChanges = false; // --allow-changes
    int group = WholeBusGroup; // --group: the group brought online
    int oscPort = 0;           // --osc: the OSC UDP port; 0 for no OSC
};

struct ParsedOptions {
    std::optional<Options> options;
    QString error; // one line when options is empty and help is not asked
    bool help = false;
    bool version = false;
};

// The arguments after the program name.
ParsedOptions ParseOptions(const QStringList& arguments);
// The command lines, for a refused one.
QString UsageText();
// --help: the command lines, what each command and option does, the exit statuses.
QString HelpText();

// "3,7,12-15" as IDs 1..255 in order without repeats; nothing for bad input.
std::optional<QList<int>> ParseIdList(const QString& text);
// "A-B" with 1 <= A <= B <= 255.
std::optional<IdRange> ParseIdRange(const QString& text);

// A remote access code as typed: 10 Crockford base32 characters, in any case,
// dashes and spaces ignored; given as "ABCDE-FGHJK", nothing for anything else.
std::optional<QString> ParseAccessCode(const QString& text);
// A group 1..9 by its number or by its ID range ("33-64", "1-255").
std::optional<int> ParseGroup(const QString& text);

// The device path --port names: "COMn" through the program's port mapping,
// a network address as it stands, anything else taken as a path (made absolute);
// no --port: the program's own port setting.
// Empty with a reason when the number names no port here.
QString ResolvePort(const QString& port, QSettings& settings, QString* reason);

// Without --port, the line that names the port used and where it came from
// (the program's setting, or COM1 when none is set); empty with --port.
QString PortInUseNote(const QString& port, QSettings& settings, const QString& devicePath);

} // namespace sorvane::ctl
