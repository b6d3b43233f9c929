// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The processors sharing the line. A packet reaches the device whose ID it names; IDs
// nobody holds go unanswered.

#include "Device.h"

#include <vector>

namespace sorvane::bussim
{

class SimulatedBus
{
public:
    void addDevice(std::uint8_t id) { devices_.emplace_back(id); }
    // The device that now holds the ID, or nullptr.
    SimulatedDevice* find(std::uint8_t id);

    // Every device holding the packet's ID acts on it; two devices given the same ID
    // both answer, as they would on a real line.
    std::vector<Reply> deliver(const Packet& packet, const LiveReadings& readings);

private:
    std::vector<SimulatedDevice> devices_;
};

// Level readings that sweep slowly up and down, so a level display visibly moves.
LiveReadings ReadingsAt(double msSinceStart, std::uint8_t temperature);

} // namespace sorvane::bussim
