#include "tools/pointer.h"

#include "editor/editor.h"
#include "editor/errors.h"
#include "editor/numbers.h"
#include "editor/surface.h"
#include "tools/tool.h"

namespace pictra {

void PointerInput::picDraw_MouseDown(int button, int shift, float x, float y)
{
    Editor& e = m_editor;
    FlushAtEnd flush{e.surface};
    e.state.shift = shift;
    try {
        e.state.sizerColour = e.state.orisColour;
        e.state.pressX = roundHalfEven(x);
        e.state.pressY = roundHalfEven(y);
        if (button == RightButton)
            e.showToolChooser();
        e.takeUndoSnapshot(Editor::Keep::Selection);
        e.surface.prepareToDraw();
        e.state.down = true;
        toolFor(e.state.tool).press(e, button, x, y);
    } catch (const AppError&) {
        e.state.sizer = PressFailure;
    }
}

void PointerInput::picDraw_MouseMove(int buttons, int shift, float x, float y)
{
    Editor& e = m_editor;
    FlushAtEnd flush{e.surface};
    e.state.shift = shift;
    try {
        const Tool& tool = toolFor(e.state.tool);
        e.surface.setDrawWidth(tool.sizedPen() ? roundWhole(e.size() / 10) : 1);
        tool.move(e, buttons, x, y);
    } catch (const AppError&) {
        e.state.sizer = MoveFailure;
        e.state.sizerColour = Colour::rgb(255, 0, 0);
    }
}

void PointerInput::picDraw_MouseUp(int button, int shift, float x, float y)
{
    Editor& e = m_editor;
    FlushAtEnd flush{e.surface};
    e.state.shift = shift;
    e.state.down = false;
    toolFor(e.state.tool).release(e, button, x, y);
}

void PointerInput::picDraw_Click()
{
    // Every water-colour stroke starts again from the drawing colour.
    if (m_editor.state.tool == 9)
        m_editor.surface.setForeColor(m_editor.state.selet);
}

void PointerInput::picDraw_DblClick()
{
    picDraw_Click();
}

} // namespace pictra
