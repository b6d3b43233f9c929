// SPDX-License-Identifier: GPL-3.0-or-later
#include "SimulatedBus.h"

namespace sorvane::bussim
{

// The pointer points into devices_ and stays valid only until the next addDevice(); with two
// devices on one ID it is the first one added.
SimulatedDevice* SimulatedBus::find(std::uint8_t id)
{
    for (SimulatedDevice& device : devices_) {
        if (device.id() == id)
            return &device;
    }
    return nullptr;
}

std::vector<Reply> SimulatedBus::deliver(const Packet& packet, const LiveReadings& readings)
{
    std::vector<Reply> replies;
    // Collect the addressees first: a new-ID command changes the ID being matched.
    std::vector<SimulatedDevice*> addressed;
    for (SimulatedDevice& device : devices_) {
        if (device.takes(packet))
            addressed.push_back(&device);
    }
    // Replies come back in the order the devices were added; a device that gives no answer adds
    // nothing.
    for (SimulatedDevice* device : addressed) {
        if (std::optional<Reply> reply = device->handle(packet, readings))
            replies.push_back(*reply);
    }
    return replies;
}

LiveReadings ReadingsAt(double msSinceStart, std::uint8_t temperature)
{
    constexpr double kStepMs = 250.0; // one meter step per quarter second
    // With 250 ms per step and 16 steps per cycle, each level climbs from 0 to 8 and falls back
    // every 4 seconds.
    const auto step = static_cast<long long>(msSinceStart / kStepMs);
    const auto triangle = [](long long k) {
        const auto phase = static_cast<int>(k % 16);
        return static_cast<std::uint8_t>(phase <= 8 ? phase : 16 - phase);
    };
    LiveReadings readings;
    // The offsets keep the three levels apart: at 1000 ms, step 4, they are 4, 7 and 6.
    readings.levels = {triangle(step), triangle(step + 3), triangle(step + 6)};
    readings.temperature = temperature;
    return readings;
}

} // namespace sorvane::bussim
