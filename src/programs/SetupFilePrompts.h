// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The questions and messages every command that reads or writes a setup file
// shows: File > Open and Save, and the memory window's File Down and Save.

#include <QCoreApplication>
#include <QString>

class QWidget;

namespace sorvane
{

class UserPrompts;

// The choosers' name filter, both spellings of the extension on systems that
// tell them apart.
inline constexpr char SetupFileFilter[] = "*.Pr2 *.pr2";

struct SetupFilePrompts {
    Q_DECLARE_TR_FUNCTIONS(SetupFilePrompts)
public:
    // True when no file of that name exists, or the person agreed to replace it.
    static bool mayOverwrite(UserPrompts& prompts, QWidget* parent, const QString& path);
    // The file could not be opened or read; reason is the system's.
    static void cannotRead(UserPrompts& prompts, QWidget* parent, const QString& path,
                           const QString& reason);
    // "File is Error!": the file is not a setup file (not 288 bytes long).
    static void notASetup(UserPrompts& prompts, QWidget* parent);
    // The file could not be created or written; reason is the system's.
    static void cannotWrite(UserPrompts& prompts, QWidget* parent, const QString& path,
                            const QString& reason);
    static QString openCaption() { return tr("Open File"); }
    static QString saveCaption() { return tr("Save file"); }
};

} // namespace sorvane
