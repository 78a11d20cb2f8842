#pragma once

#include <QString>

class QClipboard;
class QImage;
class QMimeData;

namespace pictra {

class Editor;
class Surface;

// Names the clipboard's picture in the error descriptions, as a path names a file.
inline const QString ClipboardName = QStringLiteral("Clipboard");

// Copy: the picture (or the selection's pixels), which the platform offers
// other programs in every format Qt writes (PNG first, BMP among them).
void copyPicture(const QImage& picture, QClipboard& clipboard);

// The one format a paste asks for among those offered: a picture format
// Open reads (PNG first, then BMP, then any other), else the program's own
// copy (held in this process; `ownCopy` says whether it counts), else a
// list of files. Empty when none is offered.
QString pasteFormat(const QStringList& offered, bool ownCopy = true);

// Paste of another program's data in that format: a picture's bytes are
// read as a file's are; a list of files (a file manager's copy) pastes its
// first picture file, or reads the first file when none is one, so that
// Open's refusal tells why. Returns false, changing nothing, when the data hold
// neither; a picture that cannot be read throws AppError and changes
// nothing.
bool pasteData(Editor& editor, const QString& format, const QByteArray& bytes);

// Paste: what the clipboard holds, read as Open reads a file, floats as a
// selection (editing.h); the clipboard is asked for one format's data only.
bool pastePicture(Editor& editor, const QMimeData* data);

} // namespace pictra
