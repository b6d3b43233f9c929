// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QPalette>
#include <QPixmap>

namespace sorvane
{

// The pictures of the main window's tool buttons.
enum class ToolIconKind {
    NewGroup,       // a window with a plus
    Open,           // an opened folder
    Save,           // a floppy disk
    Memory,         // a memory module with its chips
    About,          // an "i" in a circle
    Exit,           // a door with an arrow leaving it
    CloseWindow,    // a window with a cross
    Cascade,        // overlapping windows
    TileHorizontal, // windows stacked one above the other
    TileVertical,   // windows side by side
};

inline constexpr ToolIconKind kAllToolIconKinds[] = {
    ToolIconKind::NewGroup,    ToolIconKind::Open,    ToolIconKind::Save,
    ToolIconKind::Memory,      ToolIconKind::About,   ToolIconKind::Exit,
    ToolIconKind::CloseWindow, ToolIconKind::Cascade, ToolIconKind::TileHorizontal,
    ToolIconKind::TileVertical};

// The logical sizes the icons are drawn at (menus and the tool bar); each is
// also drawn at twice the pixel density for high-resolution screens.
inline constexpr int kToolIconSizes[] = {16, 24};

// One picture drawn in the given palette's colours: outlines in the text
// colour, so the icons suit light and dark themes alike.
QPixmap ToolIconPixmap(ToolIconKind kind, int size, qreal devicePixelRatio,
                       const QPalette& palette);

// The icon for the application's current palette.
QIcon ToolIcon(ToolIconKind kind);

} // namespace sorvane
