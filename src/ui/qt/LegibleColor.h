#pragma once
// The colour the renderer draws for a colour of the model. The model keeps its exact colours
// (yellow is FFFF00); on a light background that yellow is all but invisible, so the renderer
// darkens or lightens each text colour, keeping its hue, until it reaches the contrast below
// against the background it is drawn on. Colours already that readable are drawn as they are.

#include "rt/Color.h"

namespace orv {

// The contrast ratio of normal-sized text that ordinary eyesight reads without effort.
inline constexpr double kLegibleContrast = 4.5;

// Relative luminance of an sRGB colour, 0 (black) to 1 (white).
double relativeLuminance(Rgb color);
// (lighter + 0.05) / (darker + 0.05): 1 for equal colours, 21 for black on white.
double contrastRatio(Rgb a, Rgb b);
// `text` scaled towards black (on a light background) or white (on a dark one) just far enough
// to reach kLegibleContrast against `background`.
Rgb legibleOn(Rgb text, Rgb background);

} // namespace orv
