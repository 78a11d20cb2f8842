#include "editor/editor.h"

#include "editor/fonts.h"
#include "editor/numbers.h"
#include "editor/surface.h"
#include "history/undoring.h"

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

void Editor::takeUndoSnapshot()
{
    ring.takeSnapshot(surface, state.redoCounter);
}

void Editor::bringPicture(const QImage& picture)
{
    takeUndoSnapshot();
    surface.bringPicture(picture, roomSource ? roomSource() : QSize());
    if (pictureBrought)
        pictureBrought();
}

void Editor::bringPicture(const Picture& picture)
{
    takeUndoSnapshot();
    surface.restore(picture);
    if (pictureBrought)
        pictureBrought();
}

void Editor::undo()
{
    ring.undo(surface, state.redoCounter);
}

void Editor::redo()
{
    ring.redo(surface, state.redoCounter);
}

} // namespace pictra
