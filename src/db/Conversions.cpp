/*
 * Turns raw telemetry counts into engineering values using coefficients the caller passes in, so
 * no function here keeps state. The temperatures other than SIT's are plain polynomials, the two
 * currents are weighted sums corrected by supply voltages, and the SIT values are straight lines
 * whose coefficients depend on the spacecraft.
 */
#include "db/Conversions.h"

#include <cmath>

namespace orv {

namespace {
// The array size sets the degree: {1, 2, 3} at x = 2 gives 1 + 4 + 12 = 17.
template <std::size_t N> double polynomial(const std::array<double, N>& c, double x) {
    double v = c[0];
    for (std::size_t k = 1; k < N; ++k)
        v += c[k] * std::pow(x, double(k));
    return v;
}
} // namespace

double LinearValue(double raw, double gain, double offset) {
    return gain * raw + offset;
}

double YsiTemperature(const ConversionParameters& p, long n) {
    return polynomial(p.ysi, double(n));
}
double RtdTemperature(const ConversionParameters& p, long n) {
    return polynomial(p.rtd, double(n));
}
double MagTemperature(const ConversionParameters& p, long n) {
    return polynomial(p.mag, double(n));
}
double LetTemperature(const ConversionParameters& p, double x) {
    return polynomial(p.let, x);
}
double SepTemperature(const ConversionParameters& p, double x) {
    return polynomial(p.sep, x);
}

double SteuCurrent(const ConversionParameters& p, float x, double v12, double vcc1, double v5d) {
    // Rounded to float before the subtraction while v5d stays double; dropping the cast would
    // change the last digits.
    const double first = double(float(vcc1));
    return p.steu[0] * double(x) + p.steu[4] * v12 - p.steu[5] * (first - v5d);
}

double SweaStedCurrent(const ConversionParameters& p, float x, double v12, double vcc1,
                       double v5d) {
    const double first = double(float(vcc1));
    return p.steu[3] * double(x) + p.steu[4] * v12 - p.steu[5] * (first - v5d);
}

double SitMonitor(const ConversionParameters& p, SitRow row, double raw, bool spacecraftB) {
    const int r = int(row);
    // Each row holds offset then gain, first for one spacecraft, then for B.
    return spacecraftB ? raw * p.sitCoefficient(r, 3) + p.sitCoefficient(r, 2)
                       : raw * p.sitCoefficient(r, 1) + p.sitCoefficient(r, 0);
}

// The raw count is corrected for supply drift first. With row offset 10 and gain 0.5, supply
// reference 100 and factor 2, raw 60 and supplyCount 110 give 60 - 20 = 40, then 30.
double SitTemperature(const ConversionParameters& p, SitRow row, double raw, double supplyCount,
                      bool spacecraftB) {
    const int r = int(row);
    const int m = int(SitRow::TemperatureSupply);
    if (spacecraftB)
        return p.sitCoefficient(r, 2) +
               p.sitCoefficient(r, 3) *
                   (raw - p.sitCoefficient(m, 3) * (supplyCount - p.sitCoefficient(m, 2)));
    return p.sitCoefficient(r, 0) +
           p.sitCoefficient(r, 1) *
               (raw - p.sitCoefficient(m, 1) * (supplyCount - p.sitCoefficient(m, 0)));
}

} // namespace orv
