#pragma once

// File > Open... and File > Save...: a setup file (.Pr2) read into the current
// group's parameter set, or that set written to one. The main window's menu
// items and tool buttons call these; tests drive them without the window.

#include <QCoreApplication>
#include <QString>
#include <functional>

class QWidget;

namespace sorvane
{

struct Session;
class UserPrompts;

// The choosers' name filter, both spellings of the extension on systems that
// tell them apart.
inline constexpr char SetupFileFilter[] = "*.Pr2 *.pr2";

// The questions and messages every command that writes or reads a setup file
// shows (the memory window's too).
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

class FileCommands
{
public:
    FileCommands(Session& session, UserPrompts& prompts, QWidget* parent = nullptr);

    // Asks for a file and applies it to the current group's set. The serial
    // port is closed while the chooser is shown when the link was connected,
    // and reopened afterwards. When the group's window is online, offers to
    // store the set in the device's current program and recall it.
    void open();

    // Asks for a name and writes the current group's set as "  Preset  ". An
    // existing file is replaced only when the person agrees; a refusal asks
    // for a name again. True when a file was written.
    bool save();

    // Stores the current set into a program slot of the group's devices and
    // recalls it there.
    std::function<void(int slot)> storeAndRecall;

private:
    // Takes the group of the active group window as the current group (the
    // last one active when none is).
    int determineCurrentGroup();

    Session& session_;
    UserPrompts& prompts_;
    QWidget* parent_;
};

} // namespace sorvane
