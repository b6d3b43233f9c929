// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/CommandNames.h"

#include "link/CommandPacket.h"

#include <QCoreApplication>

namespace sorvane
{

namespace
{
// This must match the context literal in QT_TRANSLATE_NOOP below, or translate() finds no
// translations.
constexpr char Context[] = "CommandName";
} // namespace

const std::vector<CommandNameEntry>& CommandNameTable()
{
    // The static is built on the first call only. The order matters: the Connection entries with a
    // specific index come before its -1 catch-all, because the lookup returns the first match.
    static const std::vector<CommandNameEntry> table{
        {Cmd::Gain, -1, QT_TRANSLATE_NOOP("CommandName", "Gain and mute")},
        {Cmd::PeqBand, -1, QT_TRANSLATE_NOOP("CommandName", "PEQ band")},
        {Cmd::HighPass, -1, QT_TRANSLATE_NOOP("CommandName", "High-pass filter")},
        {Cmd::LowPass, -1, QT_TRANSLATE_NOOP("CommandName", "Low-pass filter")},
        {Cmd::Delay, -1, QT_TRANSLATE_NOOP("CommandName", "Delay")},
        {Cmd::PostGainPhase, -1, QT_TRANSLATE_NOOP("CommandName", "Post gain and phase")},
        {Cmd::LimiterThreshold, -1, QT_TRANSLATE_NOOP("CommandName", "Limiter threshold")},
        {Cmd::LimiterAttack, -1, QT_TRANSLATE_NOOP("CommandName", "Limiter attack")},
        {Cmd::LimiterHold, -1, QT_TRANSLATE_NOOP("CommandName", "Limiter hold")},
        {Cmd::LimiterDecay, -1, QT_TRANSLATE_NOOP("CommandName", "Limiter decay")},
        {Cmd::ArrayGain, -1, QT_TRANSLATE_NOOP("CommandName", "Array gain")},
        {Cmd::ReadProgramBlock, -1, QT_TRANSLATE_NOOP("CommandName", "Read program block")},
        {Cmd::RecallProgram, -1, QT_TRANSLATE_NOOP("CommandName", "Recall program")},
        {Cmd::DeleteProgram, -1, QT_TRANSLATE_NOOP("CommandName", "Delete program")},
        {Cmd::WriteProgramBlock, -1, QT_TRANSLATE_NOOP("CommandName", "Write program block")},
        {Cmd::LevelRequest, -1, QT_TRANSLATE_NOOP("CommandName", "Level request")},
        {Cmd::Connection, ConnectionIndex::Connect, QT_TRANSLATE_NOOP("CommandName", "Connect")},
        {Cmd::Connection, ConnectionIndex::Disconnect,
         QT_TRANSLATE_NOOP("CommandName", "Disconnect")},
        {Cmd::Connection, ConnectionIndex::End, QT_TRANSLATE_NOOP("CommandName", "End connection")},
        {Cmd::Connection, -1, QT_TRANSLATE_NOOP("CommandName", "Connection")},
        {Cmd::Presence, -1, QT_TRANSLATE_NOOP("CommandName", "Presence query")},
        {Cmd::SetDeviceId, -1, QT_TRANSLATE_NOOP("CommandName", "Set device ID")},
    };
    return table;
}

QString CommandName(std::uint8_t command, std::uint8_t index)
{
    for (const auto& entry : CommandNameTable()) {
        // An index of -1 matches any index: command 230 with index 80 gives "Disconnect", and with
        // index 7 it gives "Connection".
        if (entry.command == command && (entry.index < 0 || entry.index == index))
            return CommandName(entry);
    }
    // Codes missing from the table, e.g. 2, come out as "Command 2" in the current language.
    return QCoreApplication::translate(Context, "Command %1").arg(command);
}

QString CommandName(const CommandNameEntry& entry)
{
    // The table holds untranslated source text; translating at call time means a language change
    // shows up on the next call.
    return QCoreApplication::translate(Context, entry.name);
}

} // namespace sorvane
