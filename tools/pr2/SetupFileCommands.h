// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The commands of sorvane-pr2. Each writes its result to `out`, a one-line
// error to `err`, and returns the exit status.

#include <QString>
#include <QTextStream>

namespace sorvane
{

inline constexpr int Pr2ExitDifferent = 1; // diff: the files differ
inline constexpr int Pr2ExitError = 2;     // a file that cannot be used

// Every field of a setup file, as "key: value" lines or as nested JSON.
int DumpSetupFile(const QString& path, bool json, QTextStream& out, QTextStream& err);

// The fields of b that differ from a, as "key: a's value -> b's value" lines.
int DiffSetupFiles(const QString& pathA, const QString& pathB, QTextStream& out, QTextStream& err);

// The setup File > Save writes for a new group.
int WriteDefaultSetupFile(const QString& path, QTextStream& err);

} // namespace sorvane
