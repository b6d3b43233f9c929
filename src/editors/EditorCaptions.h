// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The block editors a group window opens, and the caption each gets for the
// channel it edits.

namespace sorvane
{

enum class EditorKind { Gain, Crossover, Peq, Delay, Limiter, Phase };

// Translation context of the captions.
inline constexpr char EditorCaptionContext[] = "EditorCaption";

// The caption's English source text ("High PEQ"), or nullptr when the group
// window has no such button for the channel.
const char* EditorCaptionSource(EditorKind kind, int channel);

} // namespace sorvane
