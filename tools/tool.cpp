#include "tools/tool.h"

#include "editor/editor.h"
#include "editor/surface.h"
#include "tools/tools.h"

namespace pictra {

void Tool::press(Editor& e, int, float, float) const
{
    e.surface.setForeColor(e.state.selet);
}

void Tool::move(Editor& e, int, float, float) const
{
    e.state.caret.visible = false;
}

void Tool::release(Editor&, int, float, float) const
{
}

const Tool& toolFor(int number)
{
    static const Brush brush;
    static const Line line;
    static const RayLines rays;
    static const Circles circles;
    static const GradientDisc disc;
    static const SignatureStamp stamp;
    static const ColourPicker picker;
    static const WaterColour water;
    static const Marker marker;
    static const Eraser eraser;
    static const SketchPen sketch;
    static const RegionFill fill;
    static const RectangleSelect select;
    static const Tool none;
    switch (number) {
    case 1: return brush;
    case 2: return line;
    case 3: return rays;
    case 4: return circles;
    case 5: return disc;
    case 6: return stamp;
    case 8: return picker;
    case 9: return water;
    case 10: return marker;
    case 11: return eraser;
    case 12: return sketch;
    case FillTool: return fill;
    case SelectTool: return select;
    default: return none;
    }
}

} // namespace pictra
