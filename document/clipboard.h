#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>
#include <utility>

class QClipboard;
class QMimeData;

namespace pictra {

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

// What a paste of data in that format brings, read on a worker: a
// picture's bytes are read as a file's are; a list of files (a file
// manager's copy) brings its first picture file, or the first file when
// none is one, so that Open's refusal tells why. Nothing when the data
// hold neither; a picture that cannot be read throws AppError.
std::optional<QImage> readPasted(const QString& format, const QByteArray& bytes);

// The format a paste takes from the clipboard's data and that format's
// bytes, asking the clipboard for one format's data only; the program's own
// copy, held as an image, is written out losslessly to be read as any other.
// Empty when nothing is offered that a paste takes.
std::pair<QString, QByteArray> pastedData(const QMimeData* data);

} // namespace pictra
