#pragma once

class QWidget;

namespace pictra {

// Opens the music player. It lives in a module of its own, loaded on first
// use, so a start that never plays music never loads the multimedia
// libraries. A module that cannot be loaded shows the error box; then
// nothing opens and the result is nullptr.
QWidget* openPlayer(QWidget* parent);

} // namespace pictra
