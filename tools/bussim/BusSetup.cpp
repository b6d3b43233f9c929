// SPDX-License-Identifier: GPL-3.0-or-later
#include "BusSetup.h"

#include <QFile>
#include <algorithm>

namespace sorvane::bussim
{

namespace
{
// Reads at most kImageSize + 1 bytes and accepts the file only when exactly kImageSize came back,
// so both short and long files are refused. Only on success are the bytes copied into the slot's
// image.
bool LoadProgramFile(const QString& path, ProgramImage& image, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return false;
    }
    // One byte more than an image tells a too-long file without reading all of it.
    const QByteArray bytes = file.read(kImageSize + 1);
    if (bytes.size() != kImageSize) {
        *error = QStringLiteral("%1 is not a program file: it must be exactly %2 bytes")
                     .arg(path)
                     .arg(kImageSize);
        return false;
    }
    std::copy(bytes.begin(), bytes.end(), image.begin());
    return true;
}
} // namespace

// Devices are added first because every later step looks them up with find. Presets are applied
// before program files, and both assign the same program(slot), so a file given for a preset's
// slot wins. On the first file that cannot be used this returns false, and the changes already
// made stay in place.
bool SetUpBus(const BusOptions& options, SimulatedBus& bus, QString* error)
{
    for (std::uint8_t id : options.ids)
        bus.addDevice(id);
    for (const PresetOption& preset : options.presets)
        bus.find(preset.id)->program(preset.slot) = DefaultProgramImage(preset.name);
    for (const ProgramFileOption& program : options.programFiles) {
        if (!LoadProgramFile(program.path, bus.find(program.id)->program(program.slot), error))
            return false;
    }
    for (const DeviceValueOption& current : options.currentPrograms)
        bus.find(current.id)->setCurrentProgram(static_cast<std::uint8_t>(current.value));
    for (const ArrayGainOption& gain : options.arrayGains)
        bus.find(gain.id)->setArrayGainAttenuation(static_cast<std::uint8_t>(gain.wholeDb),
                                                   static_cast<std::uint8_t>(gain.hundredths));
    for (const DeviceValueOption& skip : options.skipPresence)
        bus.find(skip.id)->ignoreFirstPresenceQueries(skip.value);
    return true;
}

} // namespace sorvane::bussim
