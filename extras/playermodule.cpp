// The music player's module: loaded by openPlayer() on first use, with the
// multimedia libraries it needs. Everything else it uses comes from the
// program that loads it, so windows it opens are the program's own.
#include "extras/windows.h"
#include "extras/mmd.h"

extern "C" Q_DECL_EXPORT QWidget* pictra_open_player()
{
    return &pictra::windows::open<pictra::mmd>();
}
