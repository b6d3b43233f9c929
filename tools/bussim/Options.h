// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The command line of sorvane-bussim.

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace sorvane::bussim
{

struct ProgramFileOption {
    std::uint8_t id = 0;
    int slot = 0;
    QString path;
};

struct PresetOption {
    std::uint8_t id = 0;
    int slot = 0;
    QByteArray name; // padded to 10
};

struct DeviceValueOption {
    std::uint8_t id = 0;
    int value = 0;
};

struct ArrayGainOption {
    std::uint8_t id = 0;
    int wholeDb = 0;
    int hundredths = 0;
};

struct BusOptions {
    std::vector<std::uint8_t> ids;
    QString linkPath;
    std::vector<ProgramFileOption> programFiles;
    std::vector<PresetOption> presets;
    std::vector<DeviceValueOption> currentPrograms;
    std::vector<ArrayGainOption> arrayGains;
    std::vector<DeviceValueOption> skipPresence;
    std::uint8_t temperature = 25;

    int latencyMs = 2;
    bool pace = false;
    double dropRate = 0.0;
    double corruptRate = 0.0;
    std::optional<std::uint32_t> seed;

    int hangupAfterFrames = 0; // 0: never
    int hangupForMs = 1000;

    QString logTarget;
    bool logReplies = false;
    int frameTimeoutMs = 200;
};

struct OptionsResult {
    std::optional<BusOptions> options;
    QString error;    // one line, when options is empty and no help was asked for
    QString helpText;    // set when --help was given
    QString versionText; // set when --version was given
};

OptionsResult ParseOptions(const QStringList& arguments);

} // namespace sorvane::bussim
