#include "tools/editing.h"

#include "editor/editor.h"
#include "editor/errors.h"
#include "editor/surface.h"
#include "editor/twips.h"
#include "tools/tool.h"

#include <algorithm>

namespace pictra {

void selectAll(Editor& e)
{
    FlushAtEnd flush{e.surface};
    e.chooseTool(SelectTool);
    e.selection.mark(e.surface, QRect(QPoint(0, 0), e.surface.pixelSize()));
}

void putDown(Editor& e)
{
    FlushAtEnd flush{e.surface};
    e.selection.putDown(e.surface);
}

void deselect(Editor& e)
{
    FlushAtEnd flush{e.surface};
    e.selection.clear(e.surface);
}

void nudgeSelection(Editor& e, int dx, int dy)
{
    Selection& s = e.selection;
    if (!s.active())
        return;
    FlushAtEnd flush{e.surface};
    // Lifting is the step; the moves after it join it.
    if (!s.floating()) {
        e.takeUndoSnapshot(Editor::Keep::Selection);
        s.lift(e.surface);
    }
    s.moveTo(e.surface, s.rect().topLeft() + QPoint(dx, dy));
}

QImage selectionContent(Editor& e)
{
    e.surface.flush();
    return e.selection.active() ? e.selection.content(e.surface) : QImage();
}

bool deleteSelection(Editor& e)
{
    if (!e.selection.active())
        return false;
    FlushAtEnd flush{e.surface};
    e.takeUndoSnapshot(Editor::Keep::Selection);
    e.selection.erase(e.surface);
    return true;
}

QImage cutSelection(Editor& e)
{
    QImage cut = selectionContent(e);
    if (!cut.isNull())
        deleteSelection(e);
    return cut;
}

void cropToSelection(Editor& e)
{
    if (!e.selection.active())
        return;
    FlushAtEnd flush{e.surface};
    const QImage kept = e.selection.content(e.surface);
    if (kept.isNull())
        throw AppError(AppError::OutOfMemory);
    e.takeUndoSnapshot(Editor::Keep::Selection);
    e.selection.forget();
    e.surface.bringPicture(kept, QSize());
}

void pasteAsSelection(Editor& e, const QImage& picture)
{
    if (picture.isNull())
        return;
    FlushAtEnd flush{e.surface};
    e.takeUndoSnapshot();
    e.chooseTool(SelectTool);
    e.selection.clear(e.surface);
    const QSize size = e.surface.pixelSize();
    QPoint at = e.shownTopLeft ? e.shownTopLeft() : QPoint(0, 0);
    if ((picture.width() > size.width() || picture.height() > size.height()) && e.enlargeAsked &&
        e.enlargeAsked(picture.size())) {
        const QSize larger = size.expandedTo(picture.size());
        e.surface.setSize(pixelsToTwips(larger.width()), pixelsToTwips(larger.height()));
        at = QPoint(0, 0);
    }
    e.selection.setFloating(e.surface, picture, at);
    if (!e.selection.floating())
        throw AppError(AppError::OutOfMemory);
}

QImage transformSource(Editor& e)
{
    e.surface.flush();
    const Selection& s = e.selection;
    if (s.active())
        return s.floating() ? s.pixels() : s.content(e.surface);
    return e.surface.raster();
}

void applyTransform(Editor& e, const QImage& result)
{
    if (result.isNull())
        throw AppError(AppError::OutOfMemory);
    FlushAtEnd flush{e.surface};
    Selection& s = e.selection;
    if (s.active()) {
        e.takeUndoSnapshot(Editor::Keep::Selection);
        s.lift(e.surface);
        s.replaceFloating(e.surface, result);
        return;
    }
    e.takeUndoSnapshot();
    e.surface.bringPicture(result, QSize());
}

void transformPicture(Editor& e, const std::function<QImage(const QImage&)>& transform)
{
    applyTransform(e, transform(transformSource(e)));
}

} // namespace pictra
