#pragma once

// Keeps the link from writing while code sets controls or parameters from
// stored values, so that nothing their change handlers might send reaches the
// devices. The link is taken offline for the guard's life and goes back
// online afterwards only if it was online before.

#include "link/LinkShared.h"

namespace sorvane
{

class TransmitMute
{
public:
    explicit TransmitMute(LinkShared& link)
        : link_(link), wasConnected_(link.linkConnected.exchange(0) == 1)
    {
    }
    ~TransmitMute()
    {
        if (wasConnected_)
            link_.linkConnected = 1;
    }
    TransmitMute(const TransmitMute&) = delete;
    TransmitMute& operator=(const TransmitMute&) = delete;

private:
    LinkShared& link_;
    bool wasConnected_;
};

} // namespace sorvane
