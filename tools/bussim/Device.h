// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// One simulated processor: its ID, its working settings and 16 program slots, and how it
// reacts to each command addressed to it.

#include "ProgramBytes.h"
#include "Wire.h"

#include <array>
#include <cstdint>
#include <optional>

namespace sorvane::bussim
{

// Readings that change with time, supplied by the bus when a status reply is built.
struct LiveReadings {
    std::array<std::uint8_t, 3> levels{}; // input, high, low: 0..8
    std::uint8_t temperature = 25;
};

namespace commands
{
inline constexpr std::uint8_t kGain = 1;
inline constexpr std::uint8_t kPeqBand = 3;
inline constexpr std::uint8_t kHighPass = 5;
inline constexpr std::uint8_t kLowPass = 6;
inline constexpr std::uint8_t kDelay = 7;
inline constexpr std::uint8_t kPhase = 8;
inline constexpr std::uint8_t kThreshold = 9;
inline constexpr std::uint8_t kAttack = 10;
inline constexpr std::uint8_t kHold = 11;
inline constexpr std::uint8_t kDecay = 12;
inline constexpr std::uint8_t kArrayGain = 50;
inline constexpr std::uint8_t kReadBlock = 201;
inline constexpr std::uint8_t kRecall = 202;
inline constexpr std::uint8_t kDelete = 203;
inline constexpr std::uint8_t kWriteBlock = 204;
inline constexpr std::uint8_t kStatus = 210;
inline constexpr std::uint8_t kConnection = 230;
inline constexpr std::uint8_t kPresence = 231;
inline constexpr std::uint8_t kSetId = 232;
} // namespace commands

inline constexpr int kProgramSlots = 16;

class SimulatedDevice
{
public:
    explicit SimulatedDevice(std::uint8_t id);

    std::uint8_t id() const { return id_; }
    // A renamed device still confirms a repeated new-ID command sent to its old ID.
    bool takes(const Packet& packet) const;

    // Program 0 is the working settings, 1..16 the stored programs.
    ProgramImage& program(int number) { return programs_[static_cast<std::size_t>(number)]; }
    const ProgramImage& program(int number) const
    {
        return programs_[static_cast<std::size_t>(number)];
    }

    std::uint8_t currentProgram() const { return currentProgram_; }
    void setCurrentProgram(std::uint8_t number) { currentProgram_ = number; }
    void setArrayGainAttenuation(std::uint8_t wholeDb, std::uint8_t hundredths);
    void ignoreFirstPresenceQueries(int count) { presenceToIgnore_ = count; }
    // A silenced device still takes commands but answers none.
    void setSilenced(bool silenced) { silenced_ = silenced; }
    bool silenced() const { return silenced_; }

    // Applies a packet addressed to this device; the reply it sends, if any.
    std::optional<Reply> handle(const Packet& packet, const LiveReadings& readings);

private:
    std::optional<Reply> respond(const Packet& packet, const LiveReadings& readings);
    Reply statusReply(const LiveReadings& readings) const;
    Reply acknowledgement(std::uint8_t tag, std::uint8_t slot) const;
    void applyEdit(const Packet& packet);
    void applyArrayGain(const QByteArray& code);

    std::uint8_t id_;
    std::uint8_t previousId_ = 0;
    std::array<ProgramImage, kProgramSlots + 1> programs_{};
    std::uint8_t currentProgram_ = 0;
    std::uint8_t arrayGainWhole_ = 0;
    std::uint8_t arrayGainHundredths_ = 0;
    int presenceToIgnore_ = 0;
    bool silenced_ = false;
};

} // namespace sorvane::bussim
