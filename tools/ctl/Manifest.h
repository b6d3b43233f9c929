// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The list a backup folder carries: one entry per complete program file
// (device, slot, name, SHA-256 of the 288 bytes, when it was read) and the
// current program number of each device. Written whole or not at all after
// every file, so it never names a file that is not complete.

#include "model/ProgramImage.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <optional>

namespace sorvane::ctl
{

inline constexpr char ManifestFileName[] = "manifest.json";

struct ManifestEntry {
    int device = 0;
    int slot = 0; // 0: the working settings
    QString name; // the 10 name bytes as stored
    QString file; // relative to the backup folder
    QString sha256;
    QDateTime time;
};

struct Manifest {
    QList<ManifestEntry> entries;
    QMap<int, int> currentPrograms; // device -> program number from its status

    bool save(const QString& folder, QString* reason) const;
    // Entries that do not hold together (IDs, slots, file names leaving the
    // folder, a malformed checksum) are refused whole: nothing is returned.
    static std::optional<Manifest> load(const QString& folder, QString* reason);
};

QString Sha256Hex(const ProgramImage& image);

// "<id>/<slot>-<name>.Pr2": the name trimmed, every character outside
// letters, digits, '.', '_', '+' and '-' made '_', leading dots dropped; a
// name with nothing left gives "<id>/<slot>.Pr2". Nothing from the device can
// move the file out of its folder.
QString SlotFilePath(int device, int slot, const QString& name);

// A relative path that stays inside its folder: no "..", not absolute.
bool StaysInside(const QString& relativePath);

} // namespace sorvane::ctl
