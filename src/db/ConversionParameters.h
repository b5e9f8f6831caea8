#pragma once
// Coefficients of the engineering conversions, read from the parameter sections at the end of
// the telemetry database and of the SEP housekeeping database. All 0 until loaded, so that a
// section that failed to load makes its conversions yield 0.

#include <array>

namespace orv {

struct ConversionParameters {
    std::array<double, 6> ysi{};  // Y0..Y5
    std::array<double, 3> rtd{};  // R0..R2
    std::array<double, 6> mag{};  // M0..M5
    std::array<double, 6> steu{}; // S0..S5 (S1 and S2 are read and not used)
    std::array<double, 6> let{};  // L0..L5
    std::array<double, 6> sep{};  // P0..P5
    std::array<double, 36> sit{}; // C0..C35, row r = C(4r)..C(4r+3)

    double sitCoefficient(int row, int k) const { return sit[std::size_t(4 * row + k)]; }
};

// Rows of the SIT monitor table.
enum class SitRow {
    HVMon = 0,
    DtofTemp = 1,
    FoilTemp = 2,
    SsdTemp = 3,
    P33Mon = 4,
    P25Mon = 5,
    P5DMon = 6,
    P6Mon = 7,
    TemperatureSupply = 8,
};

} // namespace orv
