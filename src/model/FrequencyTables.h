// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The fixed frequency and slope tables shared by the editors, the curves and
// the program image. All frequency editing is quantised to these tables; the
// irregular entries (90.1 followed by 94, 5500, 12100 followed by 12200) are
// part of the data the devices and stored files agree on.

#include <array>
#include <cstddef>
#include <string_view>

namespace sorvane
{

inline constexpr std::size_t FreqGridSize = 360;
inline constexpr std::size_t XoverTableSize = 395;
inline constexpr std::size_t SlopeCount = 15;

// The parametric grid, about 36 steps per octave: the x grid of every curve.
inline constexpr std::array<double, FreqGridSize> FreqGrid = {
    19.7,    20.1,    20.5,    20.9,    21.3,    21.7,    22.1,    22.5,    23.0,    23.4,
    23.9,    24.3,    24.8,    25.3,    25.8,    26.3,    26.8,    27.3,    27.8,    28.4,
    28.9,    29.5,    30.1,    30.7,    31.3,    31.9,    32.5,    33.1,    33.8,    34.4,
    35.1,    35.8,    36.5,    37.2,    37.9,    38.6,    39.4,    40.1,    40.9,    41.7,
    42.5,    43.4,    44.2,    45.1,    45.9,    46.8,    47.7,    48.7,    49.6,    50.6,
    51.6,    52.6,    53.6,    54.6,    55.7,    56.8,    57.9,    59.0,    60.1,    61.3,
    62.5,    63.7,    65.0,    66.2,    67.5,    68.8,    70.2,    71.5,    72.9,    74.3,
    75.8,    77.2,    78.7,    80.3,    81.8,    83.4,    85.0,    86.7,    88.4,    90.1,
    94.0,    95.0,    97.0,    99.0,    101.0,   103.0,   105.0,   107.0,   109.0,   111.0,
    114.0,   116.0,   118.0,   120.0,   123.0,   125.0,   127.0,   130.0,   132.0,   135.0,
    138.0,   140.0,   143.0,   146.0,   149.0,   152.0,   154.0,   157.0,   161.0,   164.0,
    167.0,   170.0,   173.0,   177.0,   180.0,   184.0,   187.0,   191.0,   195.0,   198.0,
    202.0,   206.0,   210.0,   214.0,   218.0,   223.0,   227.0,   231.0,   236.0,   241.0,
    245.0,   250.0,   255.0,   260.0,   265.0,   270.0,   275.0,   281.0,   286.0,   292.0,
    297.0,   303.0,   309.0,   315.0,   321.0,   327.0,   334.0,   340.0,   347.0,   354.0,
    360.0,   367.0,   375.0,   382.0,   389.0,   397.0,   405.0,   412.0,   420.0,   429.0,
    437.0,   445.0,   454.0,   463.0,   472.0,   481.0,   490.0,   500.0,   510.0,   520.0,
    530.0,   540.0,   551.0,   561.0,   572.0,   583.0,   595.0,   606.0,   618.0,   630.0,
    642.0,   655.0,   667.0,   680.0,   694.0,   707.0,   721.0,   735.0,   749.0,   764.0,
    779.0,   794.0,   809.0,   825.0,   841.0,   857.0,   874.0,   891.0,   908.0,   926.0,
    944.0,   962.0,   981.0,   1000.0,  1020.0,  1040.0,  1060.0,  1080.0,  1100.0,  1120.0,
    1140.0,  1170.0,  1190.0,  1210.0,  1240.0,  1260.0,  1280.0,  1310.0,  1330.0,  1360.0,
    1390.0,  1410.0,  1440.0,  1470.0,  1500.0,  1530.0,  1560.0,  1590.0,  1620.0,  1650.0,
    1680.0,  1710.0,  1750.0,  1780.0,  1820.0,  1850.0,  1890.0,  1920.0,  1960.0,  2000.0,
    2040.0,  2080.0,  2120.0,  2160.0,  2200.0,  2240.0,  2290.0,  2330.0,  2380.0,  2420.0,
    2470.0,  2520.0,  2570.0,  2620.0,  2670.0,  2720.0,  2770.0,  2830.0,  2880.0,  2940.0,
    3000.0,  3050.0,  3110.0,  3170.0,  3240.0,  3300.0,  3360.0,  3430.0,  3500.0,  3560.0,
    3630.0,  3700.0,  3780.0,  3850.0,  3920.0,  4000.0,  4080.0,  4160.0,  4240.0,  4320.0,
    4400.0,  4490.0,  4580.0,  4670.0,  4760.0,  4850.0,  4940.0,  5040.0,  5140.0,  5240.0,
    5340.0,  5440.0,  5500.0,  5660.0,  5770.0,  5880.0,  5990.0,  6110.0,  6230.0,  6350.0,
    6470.0,  6600.0,  6730.0,  6860.0,  6990.0,  7130.0,  7270.0,  7410.0,  7550.0,  7700.0,
    7850.0,  8000.0,  8160.0,  8310.0,  8480.0,  8640.0,  8810.0,  8980.0,  9150.0,  9330.0,
    9510.0,  9700.0,  9890.0,  10100.0, 10300.0, 10500.0, 10700.0, 10900.0, 11100.0, 11300.0,
    11500.0, 11800.0, 12100.0, 12200.0, 12500.0, 12700.0, 12900.0, 13200.0, 13500.0, 13700.0,
    14000.0, 14300.0, 14500.0, 14800.0, 15100.0, 15400.0, 15700.0, 16000.0, 16300.0, 16600.0,
    17000.0, 17300.0, 17600.0, 18000.0, 18300.0, 18700.0, 19000.0, 19400.0, 19800.0, 20200.0,
};

namespace detail
{
inline constexpr std::array<double, 35> XoverBelowGrid = {
    10.0, 10.2, 10.4, 10.6, 10.8, 11.0, 11.3, 11.5, 11.7, 11.9, 12.2, 12.4,
    12.6, 12.9, 13.1, 13.4, 13.7, 13.9, 14.2, 14.5, 14.7, 15.0, 15.3, 15.6,
    15.9, 16.2, 16.6, 16.9, 17.2, 17.5, 17.9, 18.2, 18.6, 18.9, 19.3,
};

constexpr std::array<double, XoverTableSize> MakeXoverFreqTable()
{
    std::array<double, XoverTableSize> table{};
    std::size_t k = 0;
    for (double f : XoverBelowGrid)
        table[k++] = f;
    for (double f : FreqGrid)
        table[k++] = f;
    return table;
}

// The crossover editing table with 91.9 Hz inserted after 90.1 Hz, 5550 Hz in
// place of 5500 Hz, 18700 Hz dropped and 20000 Hz as the last entry.
constexpr std::array<double, XoverTableSize> MakeXoverCurveTable()
{
    const auto edit = MakeXoverFreqTable();
    std::array<double, XoverTableSize> table{};
    std::size_t k = 0;
    for (double f : edit) {
        if (f == 18700.0)
            continue;
        table[k++] = f == 5500.0 ? 5550.0 : f;
        if (f == 90.1)
            table[k++] = 91.9;
    }
    table[XoverTableSize - 1] = 20000.0;
    return table;
}
} // namespace detail

// Crossover corner frequencies: 35 values below the grid, then the grid.
inline constexpr std::array<double, XoverTableSize> XoverFreqTable = detail::MakeXoverFreqTable();

// Corner frequencies as the crossover curve places them; a crossover index
// names a slightly different frequency here than in XoverFreqTable.
inline constexpr std::array<double, XoverTableSize> XoverCurveTable = detail::MakeXoverCurveTable();

inline constexpr std::array<std::string_view, SlopeCount> SlopeNames = {
    "Flat",        "6dB Butterworth",  "12dB/0.5",         "12dB/0.6",         "12dB/0.7",
    "12dB/0.8",    "12dB/1.0",         "12dB/1.2",         "12dB/1.5",         "12dB/2.0",
    "12dB Bessel", "12dB Butterworth", "18dB Butterworth", "24dB Butterworth", "24dB Link-Riley",
};

// Table lookups that stay inside the table whatever index they are given: a
// stored file or a device may carry any byte.
constexpr double GridFrequencyAt(int index)
{
    if (index < 0)
        index = 0;
    if (index >= static_cast<int>(FreqGridSize))
        index = static_cast<int>(FreqGridSize) - 1;
    return FreqGrid[static_cast<std::size_t>(index)];
}

constexpr double XoverFrequencyAt(int index)
{
    if (index < 0)
        index = 0;
    if (index >= static_cast<int>(XoverTableSize))
        index = static_cast<int>(XoverTableSize) - 1;
    return XoverFreqTable[static_cast<std::size_t>(index)];
}

constexpr bool IsValidSlope(int slope)
{
    return slope >= 0 && slope < static_cast<int>(SlopeCount);
}

// A slope index outside the table reads as "Flat".
constexpr std::string_view SlopeNameOf(int slope)
{
    return IsValidSlope(slope) ? SlopeNames[static_cast<std::size_t>(slope)] : SlopeNames[0];
}

} // namespace sorvane
