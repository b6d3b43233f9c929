// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What an editor window's send timer drives: the editor's paced sends, served
// on each tick, dropped when the window shows and sent once when it hides.

namespace sorvane
{

class PacedEditor
{
public:
    virtual ~PacedEditor() = default;
    virtual void tick() = 0;
    virtual void clearPending() = 0;
    virtual void flushPending() = 0;
};

} // namespace sorvane
