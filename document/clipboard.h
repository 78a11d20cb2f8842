#pragma once

#include <QString>

class QClipboard;
class QMimeData;

namespace pictra {

class Editor;
class Surface;

// Names the clipboard's picture in the error descriptions, as a path names a file.
inline const QString ClipboardName = QStringLiteral("Clipboard");

// Copy: the surface's pixels at its size, which the platform offers other
// programs in every format Qt writes (PNG first, BMP among them).
void copyPicture(Surface& surface, QClipboard& clipboard);

// Paste: puts what the clipboard holds on the surface the way Open puts a
// file's picture there. A picture's bytes are read as a file's are; a list
// of files (a file manager's copy) opens its first picture file, or the
// first file when none is one, so that Open's refusal tells why. Returns
// false, changing nothing, when the data holds neither; a picture that
// cannot be read throws AppError and changes nothing.
bool pastePicture(Editor& editor, const QMimeData* data);

} // namespace pictra
