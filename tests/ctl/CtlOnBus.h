// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The simulated bus for sorvane-ctl: the simulator with its frame log on a
// link path the tool is given with --port.

#include "BusLogReader.h"
#include "BusSimHarness.h"
#include "CtlRunner.h"
#include "link/CommandPacket.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <memory>

namespace sorvane::ctltest
{

struct SimulatedRig {
    QTemporaryDir dir;
    bussimtest::BusSim sim;
    std::unique_ptr<sorvane::test::BusLogReader> log;
    QString link;

    bool start(const QStringList& arguments)
    {
        const QString logPath = dir.filePath("bus.log");
        link = dir.filePath("bus");
        if (!sim.start(arguments + QStringList{"--log", logPath, "--link", link}, false))
            return false;
        log = std::make_unique<sorvane::test::BusLogReader>(logPath);
        return true;
    }

    QString file(const QString& name) const { return dir.filePath(name); }

    // "--program ID:SLOT:FILE" for an image saved beside the simulator.
    QStringList program(int id, int slot, const ProgramImage& image) const
    {
        const QString path = file(QStringLiteral("start-%1-%2.Pr2").arg(id).arg(slot));
        WriteImage(path, image);
        return {"--program", QStringLiteral("%1:%2:%3").arg(id).arg(slot).arg(path)};
    }

    QList<sorvane::test::LoggedFrame> framesWith(int command) const
    {
        return log->framesWith(command);
    }

    // What the device holds in a slot that started empty: each block as the
    // last write of it left it.
    ProgramImage slotFromWrites(int device, int slot) const
    {
        ProgramImage image{};
        for (const auto& frame : framesWith(Cmd::WriteProgramBlock)) {
            if (frame.device != device || frame.data.size() != 2 + ProgramBlockSize ||
                frame.data[0] != slot)
                continue;
            const int block = frame.data[1];
            std::copy(frame.data.begin() + 2, frame.data.end(),
                      image.begin() + (block - 1) * ProgramBlockSize);
        }
        return image;
    }
};

inline QByteArray FileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file under the folder, relative to it, sorted.
inline QStringList FilesUnder(const QString& folder)
{
    QStringList files;
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(QDir(folder).relativeFilePath(it.next()));
    files.sort();
    return files;
}

} // namespace sorvane::ctltest
