#pragma once
// The engineering conversions of housekeeping counts. Polynomials are evaluated term by term in
// double precision with each power taken by pow(); the two supply currents keep the single-
// precision steps of the flight software's ground tools so that values agree to the last digit.

#include "db/ConversionParameters.h"

namespace orv {

double LinearValue(double raw, double gain, double offset);
double YsiTemperature(const ConversionParameters& p, long n);
double RtdTemperature(const ConversionParameters& p, long n);
double MagTemperature(const ConversionParameters& p, long n);
double LetTemperature(const ConversionParameters& p, double x);
double SepTemperature(const ConversionParameters& p, double x);

// x is the current point's own linear value held in single precision; v12, vcc1 and v5d the
// values last shown for the supply voltages. vcc1 is reduced to single precision before the
// difference is taken.
double SteuCurrent(const ConversionParameters& p, float x, double v12, double vcc1, double v5d);
double SweaStedCurrent(const ConversionParameters& p, float x, double v12, double vcc1, double v5d);

// The SIT monitors and temperatures; spacecraftB selects the second coefficient pair.
double SitMonitor(const ConversionParameters& p, SitRow row, double raw, bool spacecraftB);
double SitTemperature(const ConversionParameters& p, SitRow row, double raw, double supplyCount,
                      bool spacecraftB);

} // namespace orv
