// SPDX-License-Identifier: GPL-3.0-or-later
// A remote page's message as any bytes: read into a request within the
// editors' limits or refused with a text, never anything in between.

#include "FuzzCheck.h"
#include "editors/DelayEditor.h"
#include "editors/LevelEditor.h"
#include "editors/PeqEditor.h"
#include "model/FrequencyTables.h"
#include "remote/RemoteProtocol.h"

#include <cmath>

using namespace sorvane;

namespace
{
// Holds an accepted set request to the limits of the editor its parameter reaches.
void CheckSet(const SetRequest& set)
{
    FUZZ_CHECK(set.group >= 1 && set.group <= GroupCount);
    FUZZ_CHECK(set.channel >= 1 && set.channel <= RemoteChannelCount);
    // The number must be finite whatever the parameter.
    FUZZ_CHECK(std::isfinite(set.number));
    switch (set.param) {
    case RemoteParam::Level:
        FUZZ_CHECK(set.step >= LevelEditor::MinimumTenths && set.step <= LevelEditor::MaximumTenths);
        break;
    case RemoteParam::Delay:
        FUZZ_CHECK(set.step >= 0 && set.step <= DelayEditor::MaxStep);
        break;
    case RemoteParam::PeqGain:
        // A PEQ gain may take either sign, so only its magnitude is bounded.
        FUZZ_CHECK(std::abs(set.number) <= PeqMaxGain);
        break;
    case RemoteParam::PeqQ:
        FUZZ_CHECK(set.number >= PeqMinQ && set.number <= PeqMaxTypedQ);
        break;
    case RemoteParam::PeqFrequency:
        // A frequency need only lie between the grid's first and last values, not on a grid point.
        FUZZ_CHECK(set.number >= FreqGrid.front() && set.number <= FreqGrid.back());
        break;
    // Other parameters get no range check of their own here.
    default:
        break;
    }
    // Every PEQ parameter, flattening included, must name a band from 1 to BandCount.
    if (set.param == RemoteParam::PeqFrequency || set.param == RemoteParam::PeqGain ||
        set.param == RemoteParam::PeqQ || set.param == RemoteParam::PeqFlat)
        FUZZ_CHECK(set.band >= 1 && set.band <= BandCount);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const RemoteMessage message = ParseRemoteMessage(text);
    // Even a refused message must report its id as null or a number.
    FUZZ_CHECK(message.id.isNull() || message.id.isDouble());
    if (!message.ok())
        return 0;
    // Only an accepted text is held to the length limit, counted in UTF-16 units of the decoded
    // text.
    FUZZ_CHECK(text.size() <= RemoteMessageLimit);
    const int group = RequestGroup(message.request);
    // Every accepted request must name one of the groups 1 to GroupCount.
    FUZZ_CHECK(group >= 1 && group <= GroupCount);
    if (const auto* set = std::get_if<SetRequest>(&message.request))
        CheckSet(*set);
    // A recall must name one of the slots 1 to 16.
    if (const auto* recall = std::get_if<RecallRequest>(&message.request))
        FUZZ_CHECK(recall->slot >= 1 && recall->slot <= 16);
    return 0;
}
