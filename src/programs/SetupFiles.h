// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Setup files (.Pr2): the 288 bytes of a program image and nothing else.
// Reading refuses anything that is not a regular file of exactly that size;
// writing goes through a temporary file that replaces the old one only once
// the new one is complete.

#include "model/ProgramImage.h"

#include <QString>

namespace sorvane
{

struct SetupFileRead {
    enum class Status {
        Ok,
        WrongLength, // a regular file of another size: "File is Error!"
        CannotOpen,  // missing, unreadable, or not a regular file (reason says which)
    };
    Status status = Status::CannotOpen;
    ProgramImage image{};
    QString reason; // the system's reason when it cannot be opened
};

SetupFileRead ReadSetupFile(const QString& path);

// Writes the image; false with the system's reason when the file cannot be
// created or written, in which case an existing file of that name is kept.
bool WriteSetupFile(const QString& path, const ProgramImage& image, QString* reason);

// A name without an extension gets ".Pr2".
QString CompleteSetupFileName(const QString& name);

// The file one member of a group saves into: the chosen name without its
// folder and before ".Pr2" is added, "_", the device ID, ".Pr2", in the chosen
// folder ("/x/show" for device 12 gives "/x/show_12.Pr2", "/x/show.Pr2" gives
// "/x/show.Pr2_12.Pr2").
QString MemberSetupFileName(const QString& chosen, int deviceId);

} // namespace sorvane
