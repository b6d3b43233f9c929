// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The simulated line: a pseudo-terminal whose slave side the host opens like a serial
// port. The simulator keeps a descriptor of the slave open itself, so that the master
// never reports a hang-up (and never spins) while no host has the line open.

#include <QString>

namespace sorvane::bussim
{

class PseudoTerminal
{
public:
    PseudoTerminal() = default;
    PseudoTerminal(const PseudoTerminal&) = delete;
    PseudoTerminal& operator=(const PseudoTerminal&) = delete;
    ~PseudoTerminal() { close(); }

    // Opens a new terminal pair with the slave in raw mode at 57600 baud.
    bool open(QString* error);
    // Closes both ends: a host holding the slave sees the line drop.
    void close();

    bool isOpen() const { return master_ >= 0; }
    int masterFd() const { return master_; }
    QString slavePath() const { return slavePath_; }

private:
    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
};

// False with an error when `linkPath` holds something other than a symlink, which a
// symlink must not replace.
bool SymlinkPlaceIsFree(const QString& linkPath, QString* error);

// Points a symlink at the line's current path, replacing an older symlink atomically.
// An existing file that is not a symlink is left alone and reported.
bool PointSymlink(const QString& linkPath, const QString& target, QString* error);

// Removes the symlink only while it still points at `target`.
void RemoveSymlinkTo(const QString& linkPath, const QString& target);

} // namespace sorvane::bussim
