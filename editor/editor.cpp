#include "editor/editor.h"

#include "editor/errors.h"
#include "editor/fonts.h"
#include "editor/numbers.h"
#include "editor/surface.h"
#include "history/undoring.h"
#include "tools/tool.h"

namespace pictra {

Signature Signature::design()
{
    return {QStringLiteral("Your Signature Here"), designFont(QStringLiteral("News Gothic MT"), 8.25)};
}

Editor::Editor(Surface& s, UndoRing& r)
    : surface(s), ring(r)
{
}

DiscColours Editor::discColours() const
{
    return discSource ? discSource() : DiscColours{};
}

Signature Editor::signature() const
{
    return signatureSource ? signatureSource() : Signature::design();
}

void Editor::showToolChooser()
{
    if (toolChooser)
        toolChooser();
}

double Editor::size() const
{
    return parseNumber(state.sizer);
}

double Editor::angle() const
{
    return parseNumber(state.oris);
}

double Editor::transparency() const
{
    return parseNumber(state.Text1);
}

double Editor::tolerance() const
{
    const double t = parseNumber(state.tolerance);
    if (!(t >= 0 && t <= 100))
        throw AppError(AppError::InvalidPropertyValue);
    return t;
}

void Editor::chooseTool(int tool)
{
    if (tool != SelectTool && state.tool == SelectTool) {
        selection.clear(surface);
        surface.flush();
    }
    state.tool = tool;
    if (toolChosen)
        toolChosen();
}

void Editor::takeUndoSnapshot(Keep keep)
{
    // Pixels a drag carries belong in the picture the ring keeps.
    if (selection.carried()) {
        selection.place(surface);
        surface.flush();
    }
    if (keep == Keep::Nothing && selection.floating()) {
        selection.putDown(surface);
        surface.flush();
    }
    ring.takeSnapshot(surface, state.redoCounter);
}

void Editor::bringPicture(QImage picture)
{
    takeUndoSnapshot();
    selection.forget();
    surface.bringPicture(std::move(picture), roomSource ? roomSource() : QSize());
    if (pictureBrought)
        pictureBrought();
}

void Editor::bringPicture(const Picture& picture)
{
    takeUndoSnapshot();
    selection.forget();
    surface.restore(picture);
    if (pictureBrought)
        pictureBrought();
}

void Editor::undo()
{
    // The picture it brings back has the floating pixels down, or none.
    selection.forget();
    ring.undo(surface, state.redoCounter);
}

void Editor::redo()
{
    selection.forget();
    ring.redo(surface, state.redoCounter);
}

} // namespace pictra
