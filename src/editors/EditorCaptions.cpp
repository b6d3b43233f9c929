// SPDX-License-Identifier: GPL-3.0-or-later
#include "editors/EditorCaptions.h"

#include <QtGlobal>

namespace sorvane
{

namespace
{
// One row of the caption table: the editor, the channel it edits and the untranslated caption.
struct CaptionEntry {
    EditorKind kind;
    int channel;
    // Marked with QT_TRANSLATE_NOOP under the EditorCaption context, so it holds the English text;
    // the translation is looked up where the caption is shown.
    const char* source;
};

// Channel 1 is "In", 2 "High", 3 "Low".
constexpr CaptionEntry Captions[] = {
    {EditorKind::Gain, 1, QT_TRANSLATE_NOOP("EditorCaption", "Input Gain")},
    {EditorKind::Gain, 2, QT_TRANSLATE_NOOP("EditorCaption", "High Gain")},
    {EditorKind::Gain, 3, QT_TRANSLATE_NOOP("EditorCaption", "Low Gain")},
    {EditorKind::Crossover, 1, QT_TRANSLATE_NOOP("EditorCaption", "Input HPF")},
    {EditorKind::Crossover, 2, QT_TRANSLATE_NOOP("EditorCaption", "High Xover")},
    {EditorKind::Crossover, 3, QT_TRANSLATE_NOOP("EditorCaption", "Low Xover")},
    {EditorKind::Peq, 2, QT_TRANSLATE_NOOP("EditorCaption", "High PEQ")},
    {EditorKind::Peq, 3, QT_TRANSLATE_NOOP("EditorCaption", "Low PEQ")},
    {EditorKind::Delay, 2, QT_TRANSLATE_NOOP("EditorCaption", "High Delay")},
    {EditorKind::Delay, 3, QT_TRANSLATE_NOOP("EditorCaption", "Low Delay")},
    {EditorKind::Limiter, 2, QT_TRANSLATE_NOOP("EditorCaption", "High Limit")},
    {EditorKind::Limiter, 3, QT_TRANSLATE_NOOP("EditorCaption", "Low Limit")},
    {EditorKind::Phase, 2, QT_TRANSLATE_NOOP("EditorCaption", "High Phase")},
    {EditorKind::Phase, 3, QT_TRANSLATE_NOOP("EditorCaption", "Low Phase")},
};
} // namespace

const char* EditorCaptionSource(EditorKind kind, int channel)
{
    // A linear search; the first row that matches both kind and channel wins.
    for (const CaptionEntry& entry : Captions) {
        if (entry.kind == kind && entry.channel == channel)
            return entry.source;
    }
    // Pairs not in the table, such as a PEQ or delay editor for channel 1, give nullptr.
    return nullptr;
}

} // namespace sorvane
