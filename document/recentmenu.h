#pragma once

class QMenu;

namespace pictra {

class FileCommands;

// File ▸ Open Recent: filled afresh from the recent list (recentfiles.h)
// whenever it opens, newest first. An entry shows the file's name; its
// folder is its tooltip and, for screen readers, its accessible
// description. Choosing one opens the file through the commands' Open
// Recent; "Clear List" empties the list.
void setUpRecentMenu(QMenu* menu, FileCommands* files);

// Fills the menu from the list as it is now (what opening the menu does).
void fillRecentMenu(QMenu* menu, FileCommands* files);

} // namespace pictra
