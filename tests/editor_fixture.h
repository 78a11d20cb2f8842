#pragma once

#include "editor/editor.h"
#include "editor/surface.h"
#include "history/undoring.h"
#include "tools/pointer.h"
#include "tools/tool.h"
#include "test_util.h"

#include <gtest/gtest.h>

// A small editor on its own surface and ring, driven through the real
// pointer handlers. Positions are given in pixels and sent as twips.
class EditorFixture : public ::testing::Test {
protected:
    static constexpr double Tw = 15.0;

    pictra::Surface surface{400 * Tw, 300 * Tw};
    pictra::UndoRing ring;
    pictra::Editor editor{surface, ring};
    pictra::PointerInput input{editor};
    int chooserShown = 0;

    EditorFixture() { editor.toolChooser = [this] { ++chooserShown; }; }

    pictra::EditorState& state() { return editor.state; }

    void down(int button, double px, double py) { input.picDraw_MouseDown(button, 0, float(px * Tw), float(py * Tw)); }
    void move(int buttons, double px, double py) { input.picDraw_MouseMove(buttons, 0, float(px * Tw), float(py * Tw)); }
    void up(int button, double px, double py) { input.picDraw_MouseUp(button, 0, float(px * Tw), float(py * Tw)); }

    // Press, moves along a straight path, release and the click that follows.
    void drag(int button, QPointF from, QPointF to, int steps = 10)
    {
        down(button, from.x(), from.y());
        for (int i = 1; i <= steps; ++i) {
            const QPointF p = from + (to - from) * (double(i) / steps);
            move(button, p.x(), p.y());
        }
        up(button, to.x(), to.y());
        input.picDraw_Click();
    }

    void click(int button, double px, double py)
    {
        down(button, px, py);
        up(button, px, py);
        input.picDraw_Click();
    }

    QRgb pixel(int px, int py) { return surface.image().pixel(px, py); }

    // Pixels that differ from white.
    int paintedCount() { return paintedPixels(surface.image()); }

    int countColour(QRgb c)
    {
        const QImage img = surface.image();
        int n = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                n += img.pixel(x, y) == c;
        return n;
    }
};
