// SPDX-License-Identifier: GPL-3.0-or-later
// Prints the time of one parametric-EQ curve, one crossover curve and one
// program image pack + apply, averaged over many runs.

#include "curves/PeqCurve.h"
#include "curves/XoverCurve.h"
#include "model/ProgramImage.h"

#include <chrono>
#include <cstdio>

using namespace sorvane;

namespace
{
// Runs the work the given number of times on the steady clock, passing the run index so each run
// can vary its input, and returns the mean time of one run in microseconds.
template <typename Work> double MicrosecondsPerRun(int runs, Work&& work)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        work(i);
    const std::chrono::duration<double, std::micro> elapsed =
        std::chrono::steady_clock::now() - start;
    return elapsed.count() / runs;
}

// Each timed result is stored here so that the computation cannot be dropped as unused.
volatile double Sink; // keeps the results alive
} // namespace

int main()
{
    constexpr int Runs = 20000;

    ChannelBands bands{};
    bands[0] = {100.0, 6.0, 2.0, 0};
    bands[1] = {1000.0, -4.5, 8.0, 0};
    bands[2] = {5040.0, 3.0, 0.7, 0};
    const std::array<bool, BandCount> flat{false, false, false, true, false};
    const double peq = MicrosecondsPerRun(Runs, [&](int i) {
        // Changing the last band's gain each run keeps any run from reusing the last one's input:
        // i % 240 goes from 0 to 239, so the gain goes from -12.0 to +11.9 dB in steps of 0.1; for
        // example, i = 5 gives -11.5.
        bands[4].gain = (i % 240 - 120) / 10.0;
        Sink = PeqCurve(bands, flat).points[100].level;
    });

    const double xover = MicrosecondsPerRun(Runs, [&](int i) {
        // Two of the four values cycle, from 268 to 287 and from 6 to 9, so consecutive curves
        // differ.
        Sink = XoverCurve({268 + i % 20, 14, 105, 6 + i % 4})[200].level;
    });

    GroupParams params = DefaultGroupParams();
    GroupParams back;
    const double image = MicrosecondsPerRun(Runs, [&](int i) {
        // The delay cycles from 0 to 707 and is read back after the round trip.
        params.delay[1] = static_cast<std::uint16_t>(i % 708);
        ApplyProgramImage(PackProgramImage(params), back);
        Sink = back.delay[1];
    });

    std::printf("PeqCurve (358 points):       %8.2f us\n", peq);
    std::printf("XoverCurve (394 points):     %8.2f us\n", xover);
    std::printf("Program image pack + apply:  %8.2f us\n", image);
    return 0;
}
