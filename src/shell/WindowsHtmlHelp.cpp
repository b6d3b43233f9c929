// SPDX-License-Identifier: GPL-3.0-or-later
#include "shell/WindowsHtmlHelp.h"

#include <QWidget>
#include <windows.h>

namespace sorvane::windowshelp
{

namespace
{
constexpr UINT DisplayTopicCommand = 0x0000;
constexpr UINT DisplayIndexCommand = 0x0002;
constexpr UINT CloseAllCommand = 0x0012;
constexpr UINT InitializeCommand = 0x001C;

using HtmlHelpFunction = HWND(WINAPI*)(HWND, LPCSTR, UINT, DWORD_PTR);

// call stays null when loading fails, and failure then holds the text that every public function
// returns.
struct Library {
    HtmlHelpFunction call = nullptr;
    QString failure;
};

// Loaded and initialised once for the run.
const Library& HelpLibrary()
{
    // The lambda runs once, on the first request, and its outcome, success or failure, is kept and
    // reused for the rest of the run.
    static const Library library = [] {
        Library result;
        char folder[MAX_PATH] = {};
        GetSystemDirectoryA(folder, MAX_PATH);
        // The control is loaded by full path from the system directory.
        const QByteArray path = QByteArray(folder) + "\\HHCTRL.OCX";
        HMODULE module = LoadLibraryA(path.constData());
        if (!module) {
            result.failure =
                QStringLiteral("HHCtrl.OCX not installed!\r HTMLHELP cannot displayed!");
            return result;
        }
        result.call = reinterpret_cast<HtmlHelpFunction>(
            reinterpret_cast<void*>(GetProcAddress(module, "HtmlHelpA")));
        if (!result.call) {
            result.failure = QStringLiteral("Function HTMLHELP cannot loaded!");
            return result;
        }
        // The cookie is static so that its address, passed to the initialise call, stays valid for
        // the run.
        static DWORD cookie = 0;
        result.call(nullptr, nullptr, InitializeCommand, reinterpret_cast<DWORD_PTR>(&cookie));
        return result;
    }();
    return library;
}

HWND Handle(QWidget* owner)
{
    // A null owner gives a null window handle.
    return owner ? reinterpret_cast<HWND>(owner->winId()) : nullptr;
}
} // namespace

QString CloseAll()
{
    const Library& help = HelpLibrary();
    if (help.call)
        help.call(nullptr, nullptr, CloseAllCommand, 0);
    return help.failure;
}

QString DisplayTopic(QWidget* owner, const QString& file)
{
    const Library& help = HelpLibrary();
    if (help.call)
        help.call(Handle(owner), file.toLocal8Bit().constData(), DisplayTopicCommand, 0);
    return help.failure;
}

QString DisplayIndex(QWidget* owner, const QString& topicPath, const QString& keyword)
{
    const Library& help = HelpLibrary();
    if (help.call) {
        // The keyword's bytes are held in a named array, so the pointer passed as the last
        // argument stays valid during the call.
        const QByteArray word = keyword.toLocal8Bit();
        help.call(Handle(owner), topicPath.toLocal8Bit().constData(), DisplayIndexCommand,
                  reinterpret_cast<DWORD_PTR>(word.constData()));
    }
    // The result is empty when the request was made.
    return help.failure;
}

} // namespace sorvane::windowshelp
