// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The help topics the windows open with their Help buttons, and what opens
// them: the windows hold a TopicHelp and leave finding the help file to the
// program.

namespace sorvane
{

enum class HelpTopic { Gain, Xover, Peq, Delay, Limit, NewGroup, Remote };

class TopicHelp
{
public:
    virtual ~TopicHelp() = default;
    // Opens the help file at the topic.
    virtual void Topic(HelpTopic topic) = 0;
};

} // namespace sorvane
