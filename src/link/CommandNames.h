// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The names of the commands as the program shows them (the bus monitor, logs),
// from one table. The connection command is named by its index.

#include <QString>
#include <cstdint>
#include <vector>

namespace sorvane
{

struct CommandNameEntry {
    std::uint8_t command;
    int index;        // -1: any index
    const char* name; // source text, translation context "CommandName"
};

// Every named command, in code order; the connection command once per index.
const std::vector<CommandNameEntry>& CommandNameTable();

// The name in the current language; "Command N" for a code the program never sends.
QString CommandName(std::uint8_t command, std::uint8_t index);
QString CommandName(const CommandNameEntry& entry);

} // namespace sorvane
