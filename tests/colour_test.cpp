#include "editor/colour.h"
#include "tools/tools.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace pictra;

TEST(Colour, PacksRedInTheLowByteAndCapsComponents)
{
    EXPECT_EQ(Colour::rgb(255, 0, 0).value(), 0x0000FFu);
    EXPECT_EQ(Colour::rgb(0, 0, 255).value(), 0xFF0000u);
    EXPECT_EQ(Colour::rgb(1, 2, 3).value(), 0x030201u);
    EXPECT_EQ(Colour::rgb(300, 256, 1000), Colour::rgb(255, 255, 255));
    EXPECT_EQ(Colour::fromQRgb(qRgb(10, 20, 30)), Colour::rgb(10, 20, 30));
}

TEST(Colour, SystemColourStaysAReferenceResolvedThroughThePalette)
{
    const QPalette saved = QGuiApplication::palette();
    const Colour face = SystemColour::ButtonFace;
    const Colour copy = face; // copies the reference, not today's RGB
    EXPECT_TRUE(copy.isSystem());
    EXPECT_EQ(copy.systemNumber(), 15);

    QPalette p = saved;
    p.setColor(QPalette::Button, QColor(1, 2, 3));
    QGuiApplication::setPalette(p);
    EXPECT_EQ(copy.resolve(), qRgb(1, 2, 3));
    p.setColor(QPalette::Button, QColor(9, 8, 7));
    QGuiApplication::setPalette(p);
    EXPECT_EQ(copy.resolve(), qRgb(9, 8, 7));
    QGuiApplication::setPalette(saved);
}

TEST(Blend, MixesPaintIntoTheSurfaceByTransparency)
{
    const struct { Colour paint, under; double t; Colour out; } cases[] = {
        {Colour::rgb(0, 0, 0), Colour::rgb(255, 255, 255), 85, Colour::rgb(38, 38, 38)},
        {Colour::rgb(255, 0, 0), Colour::rgb(255, 255, 255), 85, Colour::rgb(255, 38, 38)},
        {Colour::rgb(0, 0, 255), Colour::rgb(255, 255, 0), 50, Colour::rgb(128, 128, 128)},
        {Colour::rgb(10, 20, 30), Colour::rgb(200, 100, 50), 100, Colour::rgb(10, 20, 30)},
        {Colour::rgb(10, 20, 30), Colour::rgb(200, 100, 50), 0, Colour::rgb(200, 100, 50)},
        // A fractional share: weights 50 and 49, a little lighter than the mean.
        {Colour::rgb(0, 0, 0), Colour::rgb(255, 255, 255), 50.5, Colour::rgb(128, 128, 128)},
        {Colour::rgb(100, 100, 100), Colour::rgb(100, 100, 100), 50.5, Colour::rgb(102, 102, 102)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(blend(c.paint, c.under, c.t), c.out) << c.t;
}
