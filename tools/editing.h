#pragma once

#include <QImage>
#include <functional>

namespace pictra {

class Editor;

// The Edit and Picture commands on the selection and the picture. Each
// change is one undo step; a command with nothing to act on changes nothing.

// Marks the whole picture with the selection tool.
void selectAll(Editor& e);
// Puts floating pixels down; the rectangle stays marked.
void putDown(Editor& e);
// Puts them down and removes the selection.
void deselect(Editor& e);
// Moves the selection by whole pixels, lifting its pixels first.
void nudgeSelection(Editor& e, int dx, int dy);
// What Copy takes: the selection's pixels, or null without a selection.
QImage selectionContent(Editor& e);
// The selection takes the background colour (floating pixels vanish).
bool deleteSelection(Editor& e);
// The selection's pixels, which leave the picture as Delete does.
QImage cutSelection(Editor& e);
// The picture becomes the selection's pixels.
void cropToSelection(Editor& e);
// A pasted picture floats at the top left of what the window shows, with
// the selection tool. One larger than the picture enlarges it when the
// user agrees.
void pasteAsSelection(Editor& e, const QImage& picture);
// A transform of the floating pixels (marked pixels are lifted first), or
// of the whole picture without a selection. A result that could not be
// made (no memory) throws AppError 7 and changes nothing.
void transformPicture(Editor& e, const std::function<QImage(const QImage&)>& transform);
// The same in two halves, for a transform made on a worker: the pixels it
// acts on (shared, not copied), and its result put in their place.
QImage transformSource(Editor& e);
void applyTransform(Editor& e, const QImage& result);

} // namespace pictra
