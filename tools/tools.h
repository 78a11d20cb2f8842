#pragma once

#include "editor/colour.h"
#include "tools/tool.h"

namespace pictra {

class Surface;
struct DiscColours;

class Brush final : public Tool {
public:
    void press(Editor& e, int button, float x, float y) const override;
    void move(Editor& e, int buttons, float x, float y) const override;
};

class SketchPen final : public Tool {
public:
    bool sizedPen() const override { return true; }
    void press(Editor& e, int button, float x, float y) const override;
    void move(Editor& e, int buttons, float x, float y) const override;
};

class Eraser final : public Tool {
public:
    bool sizedPen() const override { return true; }
    void press(Editor& e, int button, float x, float y) const override;
    void move(Editor& e, int buttons, float x, float y) const override;
};

class WaterColour final : public Tool {
public:
    void press(Editor& e, int button, float x, float y) const override;
    void move(Editor& e, int buttons, float x, float y) const override;
};

class Marker final : public Tool {
public:
    bool sizedPen() const override { return true; }
    void press(Editor& e, int button, float x, float y) const override;
    void move(Editor& e, int buttons, float x, float y) const override;
};

class ColourPicker final : public Tool {
public:
    void press(Editor& e, int button, float x, float y) const override;
    void move(Editor& e, int buttons, float x, float y) const override;
};

class Line final : public Tool {
public:
    void press(Editor& e, int button, float x, float y) const override;
    void release(Editor& e, int button, float x, float y) const override;
};

class RayLines final : public Tool {
public:
    void press(Editor& e, int button, float x, float y) const override;
    void move(Editor& e, int buttons, float x, float y) const override;
    void release(Editor& e, int button, float x, float y) const override;
};

class Circles final : public Tool {
public:
    void press(Editor& e, int button, float x, float y) const override;
    void move(Editor& e, int buttons, float x, float y) const override;
};

class GradientDisc final : public Tool {
public:
    void press(Editor& e, int button, float x, float y) const override;
    void move(Editor& e, int buttons, float x, float y) const override;
    static void paint(Editor& e, float x, float y);
    // The colour of ring i (radius i + 1 twips) of a disc of the given size.
    static Colour ringColour(const DiscColours& c, double size, int i);
};

class SignatureStamp final : public Tool {
public:
    void press(Editor& e, int button, float x, float y) const override;
    void move(Editor& e, int buttons, float x, float y) const override;
};

// A click fills the region around the pixel whose colours lie within the
// tolerance of its colour, Shift+click every such pixel of the picture.
class RegionFill final : public Tool {
public:
    void press(Editor& e, int button, float x, float y) const override;
};

// A drag marks a rectangle, a drag inside it moves its pixels, a drag on a
// handle moves that side or corner; a press outside puts floating pixels
// down and starts afresh.
class RectangleSelect final : public Tool {
public:
    void press(Editor& e, int button, float x, float y) const override;
    void move(Editor& e, int buttons, float x, float y) const override;
    void release(Editor& e, int button, float x, float y) const override;
};

// Paint P over surface colour S with T percent of the paint.
Colour blend(Colour paint, Colour surface, double transparency);

// The blending tools sample only inside this area (twips).
bool inDrawingArea(const Surface& surface, double x, double y);

// The blending tools' size check: the size, which must be a number >= 0.
double checkedSize(const Editor& e);

} // namespace pictra
