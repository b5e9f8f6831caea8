#include "ui/qt/LegibleColor.h"
#include "ui/qt/QtConvert.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace orv {
namespace {

std::string hex(Rgb c) {
    return rgbHex(c);
}

TEST(LegibleColorTest, contrast_follows_the_luminance_formula) {
    struct Case {
        Rgb a, b;
        double ratio;
    };
    const Case cases[] = {
        {colors::Black, colors::White, 21.0},  {colors::White, colors::White, 1.0},
        {colors::Yellow, colors::White, 1.07}, {colors::Red, colors::White, 4.0},
        {colors::White, colors::Red, 4.0},     {0x777777, colors::White, 4.48}};
    for (const Case& c : cases)
        EXPECT_NEAR(contrastRatio(c.a, c.b), c.ratio, 0.01) << hex(c.a) << " on " << hex(c.b);
}

// Every text colour the console draws, on every background it draws text on: each reads, and a
// coloured text keeps its hue.
TEST(LegibleColorTest, every_console_colour_reads_on_every_console_background_and_keeps_its_hue) {
    const Rgb texts[] = {colors::Black, colors::White,    colors::Red,   colors::Yellow,
                         colors::Green, colors::Blue,     colors::Stale, 0x404040,
                         0xD8D0C8,      colors::PanelGray};
    const Rgb backgrounds[] = {colors::White, colors::PanelGray, 0x1E3A5F,
                               colors::Red,   colors::Yellow,    colors::Stale,
                               0x00CC00,      0x5577FF,          colors::Black};
    for (Rgb text : texts)
        for (Rgb back : backgrounds) {
            SCOPED_TRACE(hex(text) + " on " + hex(back));
            const Rgb drawn = legibleOn(text, back);
            EXPECT_GE(contrastRatio(drawn, back), kLegibleContrast) << "drawn " << hex(drawn);
            if (contrastRatio(text, back) >= kLegibleContrast) {
                EXPECT_EQ(drawn, text);
            }
            // The hue of a near grey is lost in rounding, and nobody reads it as a colour.
            const QColor model = toQColor(text), shown = toQColor(drawn);
            if (model.hsvSaturation() > 64 && shown != Qt::black && shown != Qt::white) {
                const int turn = std::abs(model.hsvHue() - shown.hsvHue());
                EXPECT_LE(std::min(turn, 360 - turn), 3) << "drawn " << hex(drawn);
            }
        }
}

TEST(LegibleColorTest, only_as_far_from_the_model_colour_as_the_contrast_needs) {
    // One step less towards black or white would no longer read.
    struct Case {
        Rgb text, back;
    };
    const Case cases[] = {{colors::Yellow, colors::White},
                          {colors::Red, colors::White},
                          {colors::Stale, colors::White},
                          {colors::Blue, 0x1E3A5F}};
    for (const Case& c : cases) {
        const Rgb drawn = legibleOn(c.text, c.back);
        SCOPED_TRACE(hex(c.text) + " on " + hex(c.back) + " drawn " + hex(drawn));
        EXPECT_NE(drawn, c.text);
        EXPECT_LT(contrastRatio(drawn, c.back), kLegibleContrast + 0.15);
    }
}

} // namespace
} // namespace orv
