#pragma once

class QWidget;

namespace pictra {

class Editor;

// How long a paste waits in all for another program's clipboard; past it
// the paste gives up and the drawing stays as it was.
inline constexpr int PasteLimitMs = 2000;

// Edit ▸ Paste of a main window: the clipboard's picture, read on a worker
// as Open reads a file's (a progress window past half a second, whose
// Escape drops it), floats as a selection; a refusal shows in the error
// box. On X11 another program's clipboard is read while the window runs on
// (x11clipboard.h); a new paste gives up one still waiting.
void pasteClipboard(QWidget* window, Editor& editor);

} // namespace pictra
