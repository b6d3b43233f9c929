// SPDX-License-Identifier: GPL-3.0-or-later
#include "Device.h"

#include <cstring>

namespace sorvane::bussim
{

namespace
{
// Runs one simulated device's reaction to a decoded packet. `handle` gets a reply from `respond`
// and then withholds it if the device is silenced, so every command still takes effect. `respond`
// dispatches on the command byte. Block reads and writes copy one block of a program image, recall
// copies a stored program into slot 0 (the working settings), and set-ID renames the device. Any
// other command is an edit whose place in slot 0 comes from `EditTargetFor`. Replies start from
// `acknowledgement`, which stamps the device ID.
constexpr int kChannels = 4;
constexpr int kPeqBands = 5;

// Where an edit command lands in the working settings, and how many data bytes it takes.
struct EditTarget {
    int offset = -1;
    int length = 0;
};

// The packet's type byte is the channel. Example: PEQ band 3 on channel 2 lands at kPeq + (2*5 + 3
// - 1)*9 = kPeq + 108, nine bytes long. A band outside 1..5 or an unknown command gives offset -1,
// which applyEdit ignores. The channel is not range-checked here; applyEdit rejects it first.
EditTarget EditTargetFor(const Packet& packet)
{
    const int channel = packet.type;
    switch (packet.command) {
    case commands::kGain:
        return {offsets::kGain + 3 * channel, 3};
    case commands::kPeqBand:
        if (packet.index < 1 || packet.index > kPeqBands)
            return {};
        return {offsets::kPeq + (channel * kPeqBands + packet.index - 1) * 9, 9};
    case commands::kHighPass:
        // Each channel's crossover section is 8 bytes: the high pass takes the first four, the low
        // pass the last four.
        return {offsets::kCrossover + 8 * channel, 4};
    case commands::kLowPass:
        return {offsets::kCrossover + 8 * channel + 4, 4};
    case commands::kDelay:
        return {offsets::kDelay + 2 * channel, 2};
    case commands::kPhase:
        return {offsets::kPhase + channel, 1};
    case commands::kThreshold:
        // Each channel's limiter section is 7 bytes: threshold 1, hold 2, decay 2, attack 2.
        return {offsets::kLimiter + 7 * channel, 1};
    case commands::kHold:
        return {offsets::kLimiter + 7 * channel + 1, 2};
    case commands::kDecay:
        return {offsets::kLimiter + 7 * channel + 3, 2};
    case commands::kAttack:
        return {offsets::kLimiter + 7 * channel + 5, 2};
    default:
        return {};
    }
}

// Slot 0 is excluded, so write, recall and delete cannot target the working settings, though a
// block read can.
bool IsStoredProgram(int number)
{
    return number >= 1 && number <= kProgramSlots;
}
} // namespace

SimulatedDevice::SimulatedDevice(std::uint8_t id) : id_(id)
{
    // Only the working settings get the default image; the stored slots stay value-initialized.
    programs_[0] = DefaultProgramImage();
}

bool SimulatedDevice::takes(const Packet& packet) const
{
    if (packet.deviceId == id_)
        return true;
    // The old ID reaches only set-ID commands, and only after a rename; previousId_ 0 means no
    // rename yet, since no device takes ID 0.
    return packet.command == commands::kSetId && previousId_ != 0 && packet.deviceId == previousId_;
}

void SimulatedDevice::setArrayGainAttenuation(std::uint8_t wholeDb, std::uint8_t hundredths)
{
    arrayGainWhole_ = wholeDb;
    arrayGainHundredths_ = hundredths;
}

std::optional<Reply> SimulatedDevice::handle(const Packet& packet, const LiveReadings& readings)
{
    // respond runs before the silence check, so a silenced device still changes state and still
    // uses up its ignored presence queries.
    std::optional<Reply> reply = respond(packet, readings);
    if (silenced_)
        return std::nullopt;
    return reply;
}

std::optional<Reply> SimulatedDevice::respond(const Packet& packet, const LiveReadings& readings)
{
    const QByteArray& data = packet.data;
    const auto dataByte = [&data](int i) { return static_cast<std::uint8_t>(data[i]); };

    switch (packet.command) {
    case commands::kPresence:
        if (presenceToIgnore_ > 0) {
            --presenceToIgnore_;
            return std::nullopt;
        }
        return acknowledgement(0, commands::kPresence);

    case commands::kConnection:
        // Index 100 connects and gets the status; 80 (disconnect) and 0 (end) go unanswered.
        if (packet.index == 100)
            return statusReply(readings);
        return std::nullopt;

    case commands::kStatus:
        return statusReply(readings);

    case commands::kReadBlock: {
        if (data.size() != 2)
            return std::nullopt;
        const std::uint8_t number = dataByte(0);
        const std::uint8_t block = dataByte(1);
        // Program 0 is readable here. Block b is copied from offset (b - 1) * kBlockSize, e.g.
        // block 2 starts at kBlockSize. The copy overwrites the ID that acknowledgement put in
        // data[0].
        if (number > kProgramSlots || block < 1 || block > kBlockCount)
            return std::nullopt;
        Reply reply = acknowledgement(number, block);
        std::memcpy(reply.data.data(), program(number).data() + (block - 1) * kBlockSize,
                    kBlockSize);
        return reply;
    }

    case commands::kWriteBlock: {
        if (data.size() != 2 + kBlockSize)
            return std::nullopt;
        const std::uint8_t number = dataByte(0);
        const std::uint8_t block = dataByte(1);
        if (!IsStoredProgram(number) || block < 1 || block > kBlockCount)
            return std::nullopt;
        // The block is stored first, then echoed back in the reply.
        std::memcpy(program(number).data() + (block - 1) * kBlockSize, data.constData() + 2,
                    kBlockSize);
        Reply reply = acknowledgement(number, block);
        std::memcpy(reply.data.data(), data.constData() + 2, kBlockSize);
        return reply;
    }

    case commands::kRecall: {
        if (data.size() != 1 || !IsStoredProgram(dataByte(0)))
            return std::nullopt;
        const std::uint8_t number = dataByte(0);
        // The whole stored image replaces the working settings, and its number becomes the
        // reported current program.
        programs_[0] = program(number);
        currentProgram_ = number;
        return acknowledgement(number, commands::kRecall);
    }

    case commands::kDelete: {
        if (data.size() != 1 || !IsStoredProgram(dataByte(0)))
            return std::nullopt;
        const std::uint8_t number = dataByte(0);
        // Only the in-use byte is cleared; the rest of the image stays and can still be read back.
        program(number)[offsets::kInUse] = 0;
        return acknowledgement(number, commands::kDelete);
    }

    case commands::kSetId:
        // ID 0 addresses nobody, so a device never takes it.
        if (packet.index != 1 || data.size() != 1 || dataByte(0) == 0)
            return std::nullopt;
        // Re-sending the current ID leaves previousId_ as it was but is still acknowledged; after
        // a rename, the acknowledgement already carries the new ID.
        if (dataByte(0) != id_) {
            previousId_ = id_;
            id_ = dataByte(0);
        }
        return acknowledgement(0, commands::kSetId);

    case commands::kArrayGain:
        applyArrayGain(data);
        return std::nullopt;

    default:
        applyEdit(packet);
        return std::nullopt;
    }
}

void SimulatedDevice::applyEdit(const Packet& packet)
{
    // Channels past 3 are refused so offsets stay inside the four channel sections; the data
    // length must match the target exactly.
    if (packet.type >= kChannels)
        return;
    const EditTarget target = EditTargetFor(packet);
    if (target.offset < 0 || packet.data.size() != target.length)
        return;
    std::memcpy(programs_[0].data() + target.offset, packet.data.constData(),
                static_cast<std::size_t>(target.length));
}

// The array gain arrives as a gain code; the status reports it as an attenuation, so a
// gain at or above 0 dB reads as no attenuation.
void SimulatedDevice::applyArrayGain(const QByteArray& code)
{
    if (code.size() != 3)
        return;
    // Example: code {12, 50, kSignNegative} stores 12 and 50, read as 12.50 dB of attenuation; any
    // other sign byte stores 0 and 0.
    const bool negative = static_cast<std::uint8_t>(code[2]) == kSignNegative;
    arrayGainWhole_ = negative ? static_cast<std::uint8_t>(code[0]) : 0;
    arrayGainHundredths_ = negative ? static_cast<std::uint8_t>(code[1]) : 0;
}

Reply SimulatedDevice::statusReply(const LiveReadings& readings) const
{
    Reply reply = acknowledgement(0, commands::kStatus);
    // Clearing wipes the ID that acknowledgement wrote, so every status byte not set below reads
    // 0.
    reply.data.fill(0);
    // Byte n of the status is data[n - 1].
    reply.data[0] = currentProgram_;
    reply.data[1] = readings.levels[0];
    reply.data[2] = readings.levels[1];
    reply.data[3] = readings.levels[2];
    reply.data[5] = readings.temperature;
    reply.data[10] = arrayGainWhole_;
    reply.data[11] = arrayGainHundredths_;
    return reply;
}

// A reply that carries only its tag and slot; the data start with the device's ID.
Reply SimulatedDevice::acknowledgement(std::uint8_t tag, std::uint8_t slot) const
{
    Reply reply;
    reply.responderId = id_;
    reply.tag = tag;
    reply.slot = slot;
    reply.data[0] = id_;
    return reply;
}

} // namespace sorvane::bussim
